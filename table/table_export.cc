#include "table/table_export.h"

#include <cmath>
#include <cstdio>

#include "model/entry_list_text.h"
#include "model/exception.h"

namespace ept {

namespace {

// The address word whose caret rearrangement ((v div 256) AND 0xFFFF0) + (v AND 0xF) gives
// `adr` back: the digits 1..4 of `adr` move up past two zero digits.
std::uint32_t CaretWord(std::int32_t adr) {
  const std::uint32_t a = static_cast<std::uint32_t>(adr);
  return ((a & 0xFFFF0u) << 8) | (a & 0xFu);
}

}  // namespace

std::string EntryLineOfRecord(const TTableRecord& record) {
  for (const char c : record.name) {
    if (static_cast<unsigned char>(c) <= 32) {
      throw Exception("the name " + record.name + " holds the byte " +
                      std::to_string(static_cast<unsigned char>(c)) +
                      ", a blank, which no entry point list line can carry");
    }
  }
  const bool caret = !record.name.empty() && record.name[0] == '^';
  char word[16];
  std::snprintf(word, sizeof word, "#%05X",
                caret ? CaretWord(record.adr) : static_cast<std::uint32_t>(record.adr));
  return "=" + record.name + " EQU " + word;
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
  TBuildSummary summary;
  summary.entries = n;
  // The database and its end mark: from dataStart to the end of the body.
  summary.dataBytes = (table.bodyNibbles - table.dataStart) / 2;
  summary.indexBytes = (10 * n + 1049) / 2;
  summary.minEntry = table.records[static_cast<size_t>(table.addressIndex.front())].adr;
  summary.maxEntry = table.records[static_cast<size_t>(table.addressIndex.back())].adr;

  // Extended precision, as the build computes the same figures.
  long double sum = 0;
  long double sumOfSquares = 0;
  for (const std::vector<int>& list : table.crcLists) {
    const long double s = static_cast<long double>(list.size());
    sum += s;
    sumOfSquares += s * s;
  }
  summary.mean = sum / 128;
  summary.stdev = std::sqrt((sumOfSquares - sum * sum / 128) / 127);
  return summary;
}

}  // namespace ept
