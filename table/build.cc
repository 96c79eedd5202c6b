#include "table/build.h"

#include <cctype>

#include "model/entry_order.h"
#include "model/exception.h"
#include "table/layout.h"
#include "table/shared_addresses.h"
#include "table/summary.h"

namespace ept {

namespace {

// The digits without their leading zeros.
std::string_view SignificantDigits(std::string_view digits) {
  const size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

[[noreturn]] void ThrowAddressOutOfRange(const Tentry& entry, std::string_view line) {
  const std::string reason = AddressRangeFault(entry, line);
  throw Exception("Line " + std::to_string(entry.lineNo + 1) + ": " + reason, entry.lineNo, reason);
}

[[noreturn]] void ThrowTooLarge(std::int32_t n, std::int64_t objectNibbles, bool exact) {
  throw Exception("The table of these " + std::to_string(n) + " entries would take " +
                  (exact ? "" : "at least ") + std::to_string(objectNibbles) +
                  " nibbles; an entry point table must stay below 1048576 (#100000) nibbles");
}

// Makes and files the entries of all lines; returns the sum of their name lengths.
std::int64_t LoadEntries(const std::vector<std::string>& lines, TCrcTables& crcTables,
                         std::vector<Tentry*>& byName, std::vector<Tentry*>& byAdr) {
  std::int64_t nameBytes = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int lineNo = static_cast<int>(i);
    Tentry* entry;
    try {
      entry = &crcTables.Add(lines[i], lineNo);
    } catch (const Exception& e) {
      throw Exception(e.what(), lineNo, e.what());
    }
    if (!AddressFits(*entry, lines[i])) ThrowAddressOutOfRange(*entry, lines[i]);
    byName[i] = entry;
    byAdr[i] = entry;
    nameBytes += entry->name.length();
  }
  return nameBytes;
}

}  // namespace

bool AddressFits(const Tentry& entry, std::string_view line) {
  if (entry.adr < 0 || entry.adr > kMaxAddress) return false;
  // Up to 8 digits the address is the word's value; beyond, Tentry kept its low 32 bits only.
  return IsCaretName(entry.name) || SignificantDigits(AddressDigits(line)).size() <= 8;
}

std::string AddressRangeFault(const Tentry& entry, std::string_view line) {
  std::string adr(SignificantDigits(AddressDigits(line)));
  for (char& c : adr) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (adr.empty()) adr = "0";
  return entry.name.str() + " at " + adr +
         ": the address does not fit in 5 nibbles (00000 to FFFFF)";
}

void BuildTableObject(const std::vector<std::string>& lines, TBuildHost& host,
                      TCrcTables& crcTables, THPStream& stream) {
  if (lines.empty()) {
    throw Exception("The entry point list is empty: there is no entry to put in a table");
  }
  const std::int32_t n = static_cast<std::int32_t>(lines.size());
  std::vector<Tentry*> byName(lines.size());
  std::vector<Tentry*> byAdr(lines.size());
  crcTables.Clear();

  host.ShowStep("load list");
  // Every entry takes 17 nibbles at least: a list far too long is refused before it is read.
  if (TableObjectNibbles(n, 0) >= kMaxObjectNibbles)
    ThrowTooLarge(n, TableObjectNibbles(n, 0), false);
  const std::int64_t nameBytes = LoadEntries(lines, crcTables, byName, byAdr);
  const std::int64_t objectNibbles = TableObjectNibbles(n, nameBytes);
  if (objectNibbles >= kMaxObjectNibbles) ThrowTooLarge(n, objectNibbles, true);

  host.ShowStep("sort lists");
  SortByName(byName, 0, n - 1);
  for (int k = 0; k < TCrcTables::kCount; ++k) {
    std::vector<Tentry*>& list = crcTables[k];
    SortByLenName(list, 0, static_cast<int>(list.size()) - 1);
  }
  SortByAdr(byAdr, 0, n - 1);
  ResolveSharedAddresses(byAdr, host);

  const std::int32_t dataStart = WriteTableBody(stream, byName, byAdr, crcTables, host);
  host.DrawCrcHistogram(crcTables);
  TCrcListSizes sizes;
  for (int k = 0; k < kCrcListCount; ++k) sizes[static_cast<size_t>(k)] = crcTables[k].size();
  host.ShowBuildSummary(ComputeBuildSummary(n, stream.Position() - dataStart, byAdr.front()->adr,
                                            byAdr.back()->adr, sizes));
  WrapTableObject(stream);
}

void BuildTable(const std::vector<std::string>& lines, const std::string& fileName,
                TBuildHost& host, TCrcTables& crcTables, std::string_view header) {
  THPStream stream;
  BuildTableObject(lines, host, crcTables, stream);
  stream.SaveToHPFile(fileName, header);
}

}  // namespace ept
