#include "table/symbol_file.h"

#include <algorithm>

#include "model/exception.h"
#include "model/number_format.h"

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

std::uint32_t GetBigEndian(std::string_view bytes, size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = 0; i < width; ++i) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  }
  return value;
}

std::string Hex(std::uint32_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return text;
}

}  // namespace

bool IsSymbolFile(std::string_view bytes) { return bytes.starts_with(kMagic); }

std::vector<TSymbol> ReadSymbolFile(std::string_view bytes) {
  if (!IsSymbolFile(bytes)) throw Exception("no \"Saturn3\" mark: this is no Saturn3 object file");
  if (bytes.size() < static_cast<size_t>(kSymbolFilePage)) {
    throw Exception("the Saturn3 header takes 256 bytes; the file holds " +
                    std::to_string(bytes.size()));
  }
  const std::uint32_t pages = GetBigEndian(bytes, 7, 2);
  const std::uint32_t codeNibbles = GetBigEndian(bytes, 9, 4);
  const std::uint32_t count = GetBigEndian(bytes, 13, 2);
  const std::uint32_t references = GetBigEndian(bytes, 15, 2);
  if (static_cast<std::uint64_t>(pages) * kSymbolFilePage != bytes.size()) {
    throw Exception("the header gives " + std::to_string(pages) +
                    " pages of 256 bytes, but the file holds " + std::to_string(bytes.size()) +
                    " bytes");
  }
  if (codeNibbles != 0) {
    throw Exception("the object holds " + CountText(codeNibbles, "nibble", "nibbles") +
                    " of code: a debugger symbol file has no code pages");
  }
  if (references != 0) {
    throw Exception("the object has " + CountText(references, "reference", "references") +
                    " to resolve: a debugger symbol file holds resolved symbols only");
  }
  const std::uint32_t symbolPages = pages - 1;
  const std::uint32_t needed = (count + kRecordsPerPage - 1) / kRecordsPerPage;
  if (symbolPages != needed) {
    throw Exception("the header counts " + CountText(count, "symbol", "symbols") + ", which take " +
                    CountText(needed, "symbol page", "symbol pages") + ", but the file has " +
                    std::to_string(symbolPages));
  }
  std::vector<TSymbol> symbols;
  symbols.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const size_t page = (1 + i / kRecordsPerPage) * static_cast<size_t>(kSymbolFilePage);
    if (i % kRecordsPerPage == 0 && bytes.substr(page, 4) != kSymbolPageMark) {
      throw Exception("symbol page " + std::to_string(page / kSymbolFilePage) +
                      " lacks its \"Symb\" mark");
    }
    const size_t at = page + 4 + static_cast<size_t>(i % kRecordsPerPage) * kRecordBytes;
    std::string_view name = bytes.substr(at, kSymbolNameBytes);
    name = name.substr(0, name.find_last_not_of(' ') + 1);
    const std::uint32_t type = GetBigEndian(bytes, at + kSymbolNameBytes, 2);
    if (type != kResolved) {
      throw Exception("symbol " + std::to_string(i + 1) + ", " + std::string(name) +
                      ", has the type " + Hex(type) +
                      ", not 8000 (resolved): a debugger symbol file holds resolved symbols only");
    }
    const std::uint32_t value = GetBigEndian(bytes, at + kSymbolNameBytes + 2, 4);
    symbols.push_back({std::string(name), static_cast<std::int32_t>(value)});
  }
  // The room after the last symbol is zero: a record there is a symbol the count leaves out.
  const size_t end = (1 + count / kRecordsPerPage) * static_cast<size_t>(kSymbolFilePage) + 4 +
                     static_cast<size_t>(count % kRecordsPerPage) * kRecordBytes;
  if (count % kRecordsPerPage != 0 &&
      bytes.substr(end, bytes.size() - end).find_first_not_of('\0') != std::string_view::npos) {
    throw Exception("the header counts " + CountText(count, "symbol", "symbols") +
                    ", but the last symbol page holds more");
  }
  return symbols;
}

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
  std::vector<std::int32_t> values;
  values.reserve(kept.size());
  for (const TSymbol* symbol : kept) values.push_back(symbol->value);
  std::sort(values.begin(), values.end());
  file.addresses = static_cast<int>(std::unique(values.begin(), values.end()) - values.begin());
  return file;
}

}  // namespace ept
