#include "table/build.h"

#include <array>
#include <cctype>

#include "model/exception.h"
#include "model/file_io.h"
#include "model/ranked_order.h"
#include "nibble/nibble_field.h"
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
std::int64_t LoadEntries(const std::vector<std::string_view>& lines, TCrcTables& crcTables,
                         std::vector<Tentry*>& entries) {
  crcTables.Reserve(lines.size());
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
    entries[i] = entry;
    nameBytes += entry->name.length();
  }
  return nameBytes;
}

// Sorts `keys` as the quicksort sorts the elements they stand for and returns those elements
// in that order.
std::vector<Tentry*> SortRanked(const TRankedOrder& order, const std::vector<Tentry*>& entries) {
  std::vector<TRankedKey> keys;
  order.KeysInIndexOrder(keys);
  QuickSortRanked(keys.data(), static_cast<int>(keys.size()), order.sorted.data(),
                  order.firstOfRank.data(), order.RankCount());
  std::vector<Tentry*> result(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) result[k] = entries[IndexOf(keys[k])];
  return result;
}

// Sorts every crc table as QuickSortEntries does with CompareLenName. Each table is sorted on
// ranks of its own, taken from the (length, name) order of all entries: equal names share a
// crc, so the ties of a table are its own.
void SortCrcTables(TCrcTables& crcTables, const TRankedOrder& byLenName,
                   const std::vector<Tentry*>& entries) {
  const size_t n = entries.size();
  std::array<std::uint32_t, kCrcListCount> start{};  // where table k begins in the arrays
  std::uint32_t total = 0;
  for (int k = 0; k < kCrcListCount; ++k) {
    start[static_cast<size_t>(k)] = total;
    total += static_cast<std::uint32_t>(crcTables[k].size());
  }
  // Per table: its keys in rank order, where each rank begins (ranks + 1 places, at most the
  // table's size + 1: table k's begin at start[k] + k), and the rank of each entry.
  std::vector<TRankedKey> sorted(n);
  std::vector<std::uint32_t> firstOfRank(n + kCrcListCount);
  std::vector<std::uint32_t> rankOf(n);
  std::array<std::uint32_t, kCrcListCount> filled{};
  std::array<std::uint32_t, kCrcListCount> ranks{};
  std::array<std::uint32_t, kCrcListCount> lastRank;
  lastRank.fill(~std::uint32_t{0});
  for (const TRankedKey key : byLenName.sorted) {
    const std::uint32_t index = IndexOf(key);
    const size_t k = static_cast<size_t>(entries[index]->crc);
    if (RankOf(key) != lastRank[k]) {
      lastRank[k] = RankOf(key);
      firstOfRank[start[k] + k + ranks[k]++] = filled[k];
    }
    rankOf[index] = ranks[k] - 1;
    sorted[start[k] + filled[k]++] = MakeRankedKey(ranks[k] - 1, index);
  }
  std::vector<TRankedKey> keys;
  for (int c = 0; c < kCrcListCount; ++c) {
    const size_t k = static_cast<size_t>(c);
    std::vector<Tentry*>& table = crcTables[c];
    firstOfRank[start[k] + k + ranks[k]] = filled[k];
    keys.resize(table.size());
    for (size_t j = 0; j < table.size(); ++j) {
      const std::uint32_t index = static_cast<std::uint32_t>(table[j]->lineNo);
      keys[j] = MakeRankedKey(rankOf[index], index);
    }
    QuickSortRanked(keys.data(), static_cast<int>(keys.size()), sorted.data() + start[k],
                    firstOfRank.data() + start[k] + k, ranks[k]);
    for (size_t j = 0; j < table.size(); ++j) table[j] = entries[IndexOf(keys[j])];
  }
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

std::string BuildTableImage(const std::vector<std::string_view>& lines, TBuildHost& host,
                            TCrcTables& crcTables, std::string_view header) {
  if (lines.empty()) {
    throw Exception("The entry point list is empty: there is no entry to put in a table");
  }
  const std::int32_t n = static_cast<std::int32_t>(lines.size());
  crcTables.Clear();

  host.ShowStep("load list");
  // Every entry takes 17 nibbles at least: a list far too long is refused before it is read.
  if (TableObjectNibbles(n, 0) >= kMaxObjectNibbles)
    ThrowTooLarge(n, TableObjectNibbles(n, 0), false);
  // Entry i is the entry of line i, whose lineNo is i.
  std::vector<Tentry*> entries(lines.size());
  const std::int64_t nameBytes = LoadEntries(lines, crcTables, entries);
  const std::int64_t objectNibbles = TableObjectNibbles(n, nameBytes);
  if (objectNibbles >= kMaxObjectNibbles) ThrowTooLarge(n, objectNibbles, true);

  // The three orders of QuickSortEntries with CompareNames, CompareLenName and CompareAdr,
  // equal entries included, through ranks.
  host.ShowStep("sort lists");
  std::vector<std::string_view> names(lines.size());
  std::vector<std::int32_t> addresses(lines.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    names[i] = entries[i]->name.view();
    addresses[i] = entries[i]->adr;
  }
  const TRankedOrder nameOrder = RankNames(names);
  const std::vector<Tentry*> byName = SortRanked(nameOrder, entries);
  SortCrcTables(crcTables, RankLenNames(names, nameOrder), entries);
  std::vector<Tentry*> byAdr = SortRanked(RankAddresses(addresses), entries);
  ResolveSharedAddresses(byAdr, host);

  std::string image = WriteTableImage(header, byName, byAdr, crcTables, host);
  host.DrawCrcHistogram(crcTables);
  TCrcListSizes sizes;
  for (int k = 0; k < kCrcListCount; ++k) sizes[static_cast<size_t>(k)] = crcTables[k].size();
  const std::int64_t databaseNibbles = TableBodyNibbles(n, nameBytes) - DatabaseAt(n);
  host.ShowBuildSummary(ComputeBuildSummary(n, static_cast<std::int32_t>(databaseNibbles),
                                            byAdr.front()->adr, byAdr.back()->adr, sizes));
  return image;
}

void BuildTableObject(const std::vector<std::string>& lines, TBuildHost& host,
                      TCrcTables& crcTables, THPStream& stream) {
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  const std::string image = BuildTableImage(views, host, crcTables, kHP48Header);
  // The object's cells, as the stream held them when it was written nibble by nibble; its
  // position stays where the body ended, as the two insertions in front left it.
  std::vector<std::uint8_t> cells =
      UnpackNibbles(std::string_view(image).substr(kHP48Header.size()));
  std::int64_t nameBytes = 0;
  for (int k = 0; k < kCrcListCount; ++k) {
    for (const Tentry* e : crcTables[k]) nameBytes += e->name.length();
  }
  const std::int64_t objectNibbles =
      TableObjectNibbles(static_cast<std::int64_t>(lines.size()), nameBytes);
  stream.Write(cells.data(), static_cast<std::int32_t>(objectNibbles));
  stream.SetPosition(static_cast<std::int32_t>(objectNibbles - kWrapNibbles));
}

void BuildTable(const std::vector<std::string>& lines, const std::string& fileName,
                TBuildHost& host, TCrcTables& crcTables, std::string_view header) {
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  WriteFileReplacing(fileName, BuildTableImage(views, host, crcTables, header));
}

}  // namespace ept
