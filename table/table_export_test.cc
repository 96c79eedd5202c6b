#include "table/table_export.h"

#include <gtest/gtest.h>

#include "model/entry_list_text.h"
#include "model/exception.h"
#include "model/tentry.h"
#include "table/build.h"
#include "table/crc_tables.h"
#include "tests/support/built_table.h"
#include "tests/support/entry_of_line.h"

namespace ept {
namespace {

struct TBuilt {
  TEntryTable table;
  std::string summary;
};

// Keeps the last name of every shared address.
TBuilt Build(const std::vector<std::string>& lines) {
  const TBuiltTable b(lines, TRecordingView(TRecordingView::TPick::kLast));
  return {ReadEntryTable(b.file), b.view.summaries.at(0)};
}

TEST(EntryLineOfRecord, WritesLinesThatReadBackAsTheRecord) {
  static const struct {
    TTableRecord record;
    const char* line;
  } kCases[] = {
      {{0x03188, "DUP", 0}, "=DUP EQU #03188"},
      {{0x0002A, "x", 0}, "=x EQU #0002A"},
      {{0x00012, "", 0}, "= EQU #00012"},
      {{0xFFFFF, "\xE9t\xE9", 0}, "=\xE9t\xE9 EQU #FFFFF"},
      {{0x00125, "^BAR", 0}, "=^BAR EQU #12005"},
      {{0xFFFFF, "^X", 0}, "=^X EQU #FFFF00F"},
      {{0x00000, "^", 0}, "=^ EQU #00000"},
  };
  for (const auto& c : kCases) {
    const std::string line = EntryLineOfRecord(c.record);
    EXPECT_EQ(line, c.line);
    const Tentry entry = EntryOfLine(line);
    EXPECT_EQ(entry.name.str(), c.record.name) << line;
    EXPECT_EQ(entry.adr, c.record.adr) << line;
  }
}

TEST(EntryLineOfRecord, RefusesANameWithABlank) {
  for (const std::string& name :
       {std::string("A B"), std::string("A\tB"), std::string("A\0B", 3), std::string("AB\r")}) {
    EXPECT_THROW(EntryLineOfRecord({1, name, 0}), Exception) << name;
  }
}

TEST(ListNameFault, NamesTheFirstBlankOfANameAndPassesEveryOtherByte) {
  static const struct {
    std::string name;
    std::string fault;
  } kCases[] = {
      {"DUP", ""},
      {"", ""},
      {"\x21\x7F\x80\xFF=#^", ""},
      {"y B", "the name y B holds the byte 32, a blank, which no entry point list line can carry"},
      {"A\tB\x01",
       "the name A\tB\x01 holds the byte 9, a blank, which no entry point list line "
       "can carry"},
      {std::string("\0X", 2), "the name " + std::string("\0X", 2) +
                                  " holds the byte 0, a blank, which no entry point list line "
                                  "can carry"},
  };
  for (const auto& c : kCases) EXPECT_EQ(ListNameFault(c.name), c.fault) << c.name;
}

TEST(UnlistableRecords, EveryRecordOfABlankNameInDatabaseOrderAndNoOther) {
  TBuilt built = Build({"=AXB EQU #1", "=C EQU #2", "=D EQU #3", "=E EQU #4"});
  EXPECT_TRUE(UnlistableRecords(built.table).empty());
  EXPECT_NO_THROW(EntryListOfTable(built.table));
  // What a table read back holds: the names as stored.
  built.table.records[0].name = "y B";
  built.table.records[2].name = "D\r";
  const std::vector<TUnlistableRecord> faults = UnlistableRecords(built.table);
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_EQ(faults[0].record, 0);
  EXPECT_EQ(faults[0].reason,
            "the name y B holds the byte 32, a blank, which no entry point list line can carry");
  EXPECT_EQ(faults[1].record, 2);
  EXPECT_EQ(faults[1].reason,
            "the name D\r holds the byte 13, a blank, which no entry point list line can carry");
  // The list refuses the first of them, in the same words.
  try {
    EntryListOfTable(built.table);
    ADD_FAILURE() << "a name with a blank was written as a list line";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "record 0: " + faults[0].reason);
  }
}

TEST(EntryListOfTable, OneLinePerRecordInDatabaseOrder) {
  const TBuilt built = Build({"=Z EQU #0ABCD", "=AB X #12345 note", "=^C X #1234567"});
  EXPECT_EQ(EntryListOfTable(built.table),
            "=AB EQU #12345\r\n=Z EQU #0ABCD\r\n=^C EQU #1234007\r\n");
}

TEST(SurvivorNames, TheKeptNameOfEachAddressInAddressOrder) {
  // With the last name kept: #20000 offers X3 then X1 and keeps X1.
  const TBuilt built = Build({"=X1 EQU #20000", "=X2 EQU #10000", "=X3 EQU #20000"});
  EXPECT_EQ(SurvivorNames(built.table), (std::vector<std::string>{"X2", "X1"}));
}

TEST(SummarizeTable, GivesTheFiguresTheBuildReported) {
  std::vector<std::string> twoPerList;
  for (int i = 0; i < 256; ++i) {
    // Names of one byte i / 2 + 1 and of two bytes give every crc twice.
    const std::string name =
        i % 2 == 0 ? std::string(1, static_cast<char>(33 + i / 2 % 94))
                   : std::string(1, '!') + static_cast<char>(33 + (i / 2 + 128 - 33) % 94);
    twoPerList.push_back("=" + name + " EQU #" + std::to_string(10000 + i));
  }
  const std::vector<std::string> lists[] = {
      {"=A EQU #12345"},
      {"=X1 EQU #20000", "=X2 EQU #0002A", "=X3 EQU #20000", "=X2 EQU #0002A"},
      twoPerList,
  };
  for (const std::vector<std::string>& lines : lists) {
    const TBuilt built = Build(lines);
    EXPECT_EQ(SummarizeTable(built.table).Text(), built.summary) << lines.front();
  }
}

}  // namespace
}  // namespace ept
