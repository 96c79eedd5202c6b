#include "table/symbol_file.h"

#include <algorithm>

#include "model/exception.h"

// The file is a sequence of 256-byte pages, every number big-endian:
//
//   page 0, the header:
//     0..6     "Saturn3"
//     7..8     the file's length in pages, this one included
//     9..12    the code's length in nibbles: 0, so no code pages follow
//     13..14   the number of symbols
//     15..16   the number of references: 0, as every symbol is resolved
//     17..255  zero
//   (code pages: ceil(code length / 512) pages; none here)
//   symbol pages, until the symbols are written:
//     0..3     "Symb"
//     4..255   six 42-byte records, the room after the last symbol zero:
//                0..35   the name, padded with blanks
//                36..37  the type: 0x8000, a resolved symbol
//                38..41  the value
//
// A relocatable or unresolved symbol would take a reference record after its own, and a reader
// refuses the file unless symbols = resolved + references; with resolved symbols alone the
// counts agree at once.

namespace ept {

namespace {

constexpr char kMagic[] = "Saturn3";
constexpr char kSymbolPageMark[] = "Symb";
constexpr int kRecordBytes = 42;
constexpr int kRecordsPerPage = (kSymbolFilePage - 4) / kRecordBytes;
constexpr unsigned kResolved = 0x8000;
constexpr int kMaxCount = 0xFFFF;

void PutBigEndian(std::string& bytes, size_t at, std::uint32_t value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    bytes[at + static_cast<size_t>(i)] = static_cast<char>(value & 0xFF);
    value >>= 8;
  }
}

// Why `name` cannot stand in a record, or "" when it can.
std::string NameFault(const std::string& name) {
  if (name.empty()) return "an empty name names nothing in the debugger";
  if (name.size() > static_cast<size_t>(kSymbolNameBytes)) {
    return "the name is " + std::to_string(name.size()) + " bytes long; a symbol holds " +
           std::to_string(kSymbolNameBytes);
  }
  for (const char c : name) {
    if (static_cast<unsigned char>(c) <= 32) {
      return "the name holds the byte " + std::to_string(static_cast<unsigned char>(c)) +
             ", a blank, which a symbol's blank-padded name cannot carry";
    }
  }
  return "";
}

}  // namespace

std::vector<TSymbol> SymbolsOfTable(const TEntryTable& table) {
  // Record indexes by address, then the survivor of each address after the others; within
  // that, database order.
  std::vector<bool> survivor(table.records.size());
  for (int i = 0; i < table.distinctAddresses; ++i) {
    survivor[static_cast<size_t>(table.addressIndex[static_cast<size_t>(i)])] = true;
  }
  std::vector<size_t> order(table.records.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (table.records[a].adr != table.records[b].adr) {
      return table.records[a].adr < table.records[b].adr;
    }
    return !survivor[a] && survivor[b];
  });
  std::vector<TSymbol> symbols;
  symbols.reserve(order.size());
  for (const size_t r : order) symbols.push_back({table.records[r].name, table.records[r].adr});
  return symbols;
}

TSymbolFile WriteSymbolFile(const std::vector<TSymbol>& symbols) {
  TSymbolFile file;
  std::vector<const TSymbol*> kept;
  for (const TSymbol& symbol : symbols) {
    if (std::string fault = NameFault(symbol.name); !fault.empty()) {
      file.leftOut.push_back({symbol, std::move(fault)});
    } else {
      kept.push_back(&symbol);
    }
  }
  if (kept.size() > static_cast<size_t>(kMaxCount)) {
    throw Exception(std::to_string(kept.size()) + " symbols: a symbol file holds at most " +
                    std::to_string(kMaxCount));
  }
  const size_t symbolPages = (kept.size() + kRecordsPerPage - 1) / kRecordsPerPage;
  file.bytes.assign((1 + symbolPages) * kSymbolFilePage, '\0');
  file.bytes.replace(0, sizeof kMagic - 1, kMagic);
  PutBigEndian(file.bytes, 7, static_cast<std::uint32_t>(1 + symbolPages), 2);
  PutBigEndian(file.bytes, 9, 0, 4);
  PutBigEndian(file.bytes, 13, static_cast<std::uint32_t>(kept.size()), 2);
  PutBigEndian(file.bytes, 15, 0, 2);
  for (size_t i = 0; i < kept.size(); ++i) {
    const size_t page = (1 + i / kRecordsPerPage) * kSymbolFilePage;
    if (i % kRecordsPerPage == 0) file.bytes.replace(page, 4, kSymbolPageMark);
    const size_t at = page + 4 + (i % kRecordsPerPage) * kRecordBytes;
    std::string name = kept[i]->name;
    name.resize(kSymbolNameBytes, ' ');
    file.bytes.replace(at, kSymbolNameBytes, name);
    PutBigEndian(file.bytes, at + kSymbolNameBytes, kResolved, 2);
    PutBigEndian(file.bytes, at + kSymbolNameBytes + 2, static_cast<std::uint32_t>(kept[i]->value),
                 4);
  }
  file.symbols = static_cast<int>(kept.size());
  return file;
}

}  // namespace ept
