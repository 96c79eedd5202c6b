/*
 * Builds a six-entry table in memory with a TSession, opens the resulting bytes in a TTableSession
 * and expects both to show the same lists, charts and summary. Look-ups, prefix listings and their
 * messages are checked against that known list, and the dump is built again to see that it gives
 * identical bytes. The error cases start from a session of their own, since the fixture opens a
 * table before each of its tests.
 */
#include "table/table_session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/entry_list_text.h"
#include "model/exception.h"
#include "model/number_format.h"
#include "nibble/hpstream.h"
#include "table/session.h"
#include "table/table_export.h"
#include "tests/support/entry_of_line.h"
#include "tests/support/error_of.h"

namespace ept {
namespace {

std::string Line(const std::string& name, const std::string& adr) {
  return "=" + name + " EQU #" + adr + "\r\n";
}

class TableSession : public testing::Test {
 protected:
  void SetUp() override {
    // DUP and DUPDUP share 03188, which makes six entries but five distinct addresses. ^CARET is
    // listed at 12005, yet the tests below expect it at 00125 in the table.
    built_.LoadList(Line("DUP", "03188") + Line("SWAP", "03223") + Line("DUPDUP", "03188") +
                        Line("DROP", "03244") + Line("^CARET", "12005") + Line("DUPNAME", "0FFFF"),
                    "t.a");
    built_.SetRule({TPick::kLast, false});
    build_ = built_.Build(kHP48Header);
    // A fatal failure here ends SetUp and keeps the test body from running on a table that was not
    // built.
    ASSERT_TRUE(build_.ok());
    session_.OpenTable(build_.tableFile);
  }

  TSession built_;
  TSessionBuild build_;
  TTableSession session_;
};

TEST_F(TableSession, ShowsTheTableAsItsBuildShowedIt) {
  // Needed before the comparisons: opening a table leaves the crc tables and slot addresses as
  // they were.
  session_.ShowTable();
  for (int crc = 0; crc < TCrcTables::kCount; ++crc) {
    EXPECT_EQ(session_.CrcNames(crc), built_.CrcNames(crc)) << crc;
  }
  EXPECT_EQ(session_.SlotAddresses(), built_.SlotAddresses());
  EXPECT_EQ(session_.ScatterPoints(kScatterWidth, kScatterHeight),
            built_.ScatterPoints(kScatterWidth, kScatterHeight));
  EXPECT_EQ(session_.HistogramRects(kHistogramWidth, kHistogramHeight),
            built_.HistogramRects(kHistogramWidth, kHistogramHeight));
  EXPECT_EQ(session_.TableSummary().Text(), build_.summary.Text());
  EXPECT_EQ(session_.TableCheckText(),
            "sound HP 48 entry point table: 6 entries, 5 distinct addresses, " +
                std::to_string(session_.Table().fileBytes) + " bytes");
  // An entry shown knows its record: its line in the dump.
  const std::vector<std::string> dump = SplitPaneLines(session_.Dump().list);
  for (int crc = 0; crc < TCrcTables::kCount; ++crc) {
    for (const Tentry* e : session_.CrcTables()[crc]) {
      // at() throws for a lineNo past the dump's end, so a wrong record number fails the test
      // instead of reading out of bounds.
      EXPECT_EQ(EntryOfLine(dump.at(static_cast<size_t>(e->lineNo))).name.str(), e->name.str());
    }
  }
}

TEST_F(TableSession, LooksUpAddressesAndNames) {
  static const struct {
    const char* query;
    const char* answer;  // nullptr: a miss
    // Null stands for the text NotAnAddressText gives. This field and the flag are compared only
    // in rows without an answer.
    const char* miss;
    bool missNamesTable;
  } kGetnam[] = {
      {"#3223", "SWAP", "", false},
      {"00125", "^CARET", "", false},
      {"03189", nullptr, "no entry at address 03189", true},
      {"XYZ", nullptr, nullptr, false},
  };
  // Guards the index 0 used next; 03188 is the one address with two names, so it comes first.
  ASSERT_FALSE(build_.shared.empty());
  ASSERT_EQ(build_.shared.Adr(0), 0x03188);
  // The address keeps the last name offered.
  EXPECT_EQ(session_.GetNam("3188").answer, build_.shared.Names(0).back());
  for (const auto& c : kGetnam) {
    const TLookup got = session_.GetNam(c.query);
    if (c.answer) {
      EXPECT_EQ(got.answer, std::string(c.answer)) << c.query;
    } else {
      EXPECT_FALSE(got.answer) << c.query;
      EXPECT_EQ(got.miss, c.miss ? std::string(c.miss) : NotAnAddressText(c.query)) << c.query;
      EXPECT_EQ(got.missNamesTable, c.missNamesTable) << c.query;
    }
  }
  EXPECT_EQ(session_.GetAdr("DUP").answer, std::string("03188"));
  EXPECT_EQ(session_.GetAdr("^CARET").answer, std::string("00125"));
  // DU begins three of the names but equals none, so this shows that GetAdr wants the whole name.
  const TLookup none = session_.GetAdr("DU");
  EXPECT_FALSE(none.answer);
  EXPECT_EQ(none.miss, "no entry named DU");
  EXPECT_TRUE(none.missNamesTable);

  // DUPNAME is the third match: the limit cuts it from the names, but the count still includes it.
  const TNameListing dup = session_.Names("DUP", 2);
  EXPECT_EQ(dup.names, (std::vector<std::string>{"DUP", "DUPDUP"}));
  EXPECT_EQ(dup.count, 3);
  // Every name begins with the empty prefix, so all six entries count.
  EXPECT_EQ(session_.Names("", 100).count, 6);
  const TNameListing nothing = session_.Names("Q", 100);
  EXPECT_EQ(nothing.count, 0);
  EXPECT_EQ(nothing.miss, "no name begins with \"Q\"");

  // A megabyte asked for is quoted cut, with its length.
  const std::string huge(1 << 20, 'Q');
  const std::string quoted = std::string(kQuotedBytes, 'Q') + "... (1048576 bytes)";
  EXPECT_EQ(session_.GetAdr(huge).miss, "no entry named " + quoted);
  EXPECT_EQ(session_.Names(huge, 1).miss, "no name begins with \"" + quoted + "\"");
  EXPECT_EQ(session_.GetNam(huge).miss,
            quoted + " is not an address: give one to five hexadecimal digits");
}

TEST_F(TableSession, DumpsTheListsOfTheTable) {
  const TTableDump dump = session_.Dump();
  EXPECT_EQ(dump.list, EntryListOfTable(session_.Table()));
  EXPECT_EQ(dump.survivors, SurvivorList(session_.Table()));
  // The dump builds the same table again.
  TSession again;
  again.LoadList(dump.list, "dump.a");
  // No rule is set on this session, so the survivors list has to settle which name 03188 keeps.
  // Equal bytes also require ^CARET's address to come through the dump in a form that builds back
  // to 00125.
  again.SetPreferences(dump.survivors, "survivors.a");
  EXPECT_EQ(again.Build(kHP48Header).tableFile, build_.tableFile);
}

TEST(TableSessionErrors, ABrokenTableOrNoTable) {
  TTableSession session;
  EXPECT_FALSE(session.HasTable());
  EXPECT_EQ(ErrorOf([&] { session.GetNam("1"); }), "no table is open");
  EXPECT_EQ(ErrorOf([&] { session.Dump(); }), "no table is open");
  EXPECT_EQ(ErrorOf([&] { session.ShowTable(); }), "no table is open");

  TSession built;
  built.LoadList(Line("A", "00001"), "a.a");
  std::string file = built.Build(kHP48Header).tableFile;
  session.OpenTable(file);
  EXPECT_TRUE(session.HasTable());
  // Only the first byte changes, so the header is the rule expected to fail. The sound table
  // opened above is still open at this point, which gives the last check something to see closed.
  file[0] = 'X';
  const std::optional<TableError> e = ExceptionOf<TableError>([&] { session.OpenTable(file); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->rule(), TTableRule::kFileHeader);
  EXPECT_FALSE(session.HasTable()) << "a broken table closes the one open before";
}

}  // namespace
}  // namespace ept
