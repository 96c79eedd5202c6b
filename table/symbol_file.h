#pragma once

// A debugger's symbol file: a Saturn3 object file that holds resolved symbols only, the form in
// which the emulator's debugger takes the names of entry points.

#include <cstdint>
#include <string>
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
  std::vector<TSymbolFault> leftOut;  // in the order offered
};

inline constexpr int kSymbolNameBytes = 36;
inline constexpr int kSymbolFilePage = 256;

/// The records of `table` in the order a symbol file gives them to the debugger, which shows
/// the last name it reads for an address: by address, and at an address that several names
/// share, the name that the address index keeps (the one GETNAM finds) last, after the others
/// in database order.
std::vector<TSymbol> SymbolsOfTable(const TEntryTable& table);

/// The symbol file of `symbols`, in their order, every one resolved. A name that is empty,
/// longer than kSymbolNameBytes or that holds a blank (a byte of code 32 or less) cannot be
/// carried: it is left out and listed in leftOut. Throws Exception when more symbols are left
/// than the file's 16-bit count holds.
TSymbolFile WriteSymbolFile(const std::vector<TSymbol>& symbols);

}  // namespace ept
