#include "table/table_export.h"

#include "model/entry_list_text.h"
#include "model/exception.h"
#include "model/number_format.h"

namespace ept {

namespace {

// The address word whose caret rearrangement ((v div 256) AND 0xFFFF0) + (v AND 0xF) gives
// `adr` back: the digits 1..4 of `adr` move up past two zero digits.
// REQUIRES: 0 <= adr <= kMaxAddress, as every record's address is.
std::int32_t CaretWord(std::int32_t adr) { return ((adr & 0xFFFF0) << 8) | (adr & 0xF); }

}  // namespace

std::string ListNameFault(std::string_view name) {
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 32) {
      return "the name " + QuotedText(name) + " holds the byte " + std::to_string(byte) +
             ", a blank, which no entry point list line can carry";
    }
  }
  return "";
}

std::vector<TUnlistableRecord> UnlistableRecords(const TEntryTable& table) {
  std::vector<TUnlistableRecord> faults;
  for (size_t i = 0; i < table.records.size(); ++i) {
    std::string reason = ListNameFault(table.records[i].name);
    if (!reason.empty()) faults.push_back({static_cast<int>(i), std::move(reason)});
  }
  return faults;
}

std::string EntryLineOfRecord(const TTableRecord& record) {
  if (std::string fault = ListNameFault(record.name); !fault.empty()) throw Exception(fault);
  const bool caret = !record.name.empty() && record.name[0] == '^';
  const std::int32_t word = caret ? CaretWord(record.adr) : record.adr;
  return "=" + record.name + " EQU #" + FormatHex5(word);
}

std::string EntryListOfTable(const TEntryTable& table) {
  std::vector<std::string> lines;
  lines.reserve(table.records.size());
  for (size_t i = 0; i < table.records.size(); ++i) {
    try {
      lines.push_back(EntryLineOfRecord(table.records[i]));
    } catch (const Exception& e) {
      throw Exception("record " + std::to_string(i) + ": " + e.what());
    }
  }
  return JoinLines(lines);
}

std::vector<std::string> SurvivorNames(const TEntryTable& table) {
  std::vector<std::string> names;
  for (int i = 0; i < table.distinctAddresses; ++i) {
    names.push_back(
        table.records[static_cast<size_t>(table.addressIndex[static_cast<size_t>(i)])].name);
  }
  return names;
}

std::string SurvivorList(const TEntryTable& table) {
  std::vector<std::string> lines;
  for (int i = 0; i < table.distinctAddresses; ++i) {
    const int r = table.addressIndex[static_cast<size_t>(i)];
    try {
      lines.push_back(EntryLineOfRecord(table.records[static_cast<size_t>(r)]));
    } catch (const Exception& e) {
      throw Exception("record " + std::to_string(r) + ": " + e.what());
    }
  }
  return JoinLines(lines);
}

TBuildSummary SummarizeTable(const TEntryTable& table) {
  const std::int32_t n = table.entryCount();
  if (n == 0) throw Exception("the table holds no entry: it has no lowest or highest address");
  TCrcListSizes sizes;
  for (size_t k = 0; k < sizes.size(); ++k) sizes[k] = table.crcLists[k].size();
  const auto adrOfSlot = [&](int r) { return table.records[static_cast<size_t>(r)].adr; };
  // The database and its end mark: from dataStart to the end of the body.
  return ComputeBuildSummary(n, table.bodyNibbles - table.dataStart,
                             adrOfSlot(table.addressIndex.front()),
                             adrOfSlot(table.addressIndex.back()), sizes);
}

}  // namespace ept
