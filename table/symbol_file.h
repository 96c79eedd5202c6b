#pragma once

// A debugger's symbol file: a Saturn3 object file that holds resolved symbols only, the form in
// which the emulator's debugger takes the names of entry points.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/table_reader.h"

namespace ept {

/// One resolved symbol: a name and its value (the entry point's address).
struct TSymbol {
  std::string name;
  std::int32_t value = 0;
};

/// A symbol that a symbol file cannot carry, and why.
struct TSymbolFault {
  TSymbol symbol;
  std::string reason;
};

/// A symbol file in memory.
struct TSymbolFile {
  std::string bytes;
  int symbols = 0;                    // the symbols written
  int addresses = 0;                  // the distinct values of the symbols written
  std::vector<TSymbolFault> leftOut;  // in the order offered
};

inline constexpr int kSymbolNameBytes = 36;
inline constexpr int kSymbolFilePage = 256;

/// The records of `table` in the order a symbol file gives them to the debugger, which shows
/// the last name it reads for an address: by address, and at an address that several names
/// share, the name that the address index keeps (the one GETNAM finds) last, after the others
/// in database order.
std::vector<TSymbol> SymbolsOfTable(const TEntryTable& table);

/// Whether `bytes` begin as a Saturn3 object file does.
bool IsSymbolFile(std::string_view bytes);

/// The longest file a Saturn3 header can describe: 65535 pages.
inline constexpr std::int64_t kMaxSymbolFileBytes = std::int64_t{0xFFFF} * kSymbolFilePage;

/// The symbols of a debugger symbol file (what WriteSymbolFile writes, or any Saturn3 object of
/// resolved symbols and no code), in file order, each name without the blanks that pad it.
/// Throws Exception, naming what it found, for a file that is no such object: no "Saturn3"
/// mark, a length that is not the header's pages, code pages, references to resolve, a symbol
/// page without its "Symb" mark, a symbol that is not resolved, or a symbol count that does not
/// match the pages that hold them.
std::vector<TSymbol> ReadSymbolFile(std::string_view bytes);

/// The symbol file of `symbols`, in their order, every one resolved. A name that is empty,
/// longer than kSymbolNameBytes or that holds a blank (a byte of code 32 or less) cannot be
/// carried: it is left out and listed in leftOut. Throws Exception when more symbols are left
/// than the file's 16-bit count holds.
TSymbolFile WriteSymbolFile(const std::vector<TSymbol>& symbols);

}  // namespace ept
