#include "table/preferred_names.h"

#include <gtest/gtest.h>

#include "model/tentry.h"
#include "table/build.h"
#include "tests/support/error_of.h"
#include "tests/support/recording_view.h"

namespace ept {
namespace {

TEST(ReadPreferredNamesTest, NamesAnywhereAndListLinesAtTheirAddress) {
  const TPreferredNames p = ReadPreferredNames(
      "DUP note\r\n\r\n  SWAP\n=X1 EQU #20000 sup\n=FAR EQU #100000\n=WIDE EQU #100020000\n"
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\n");
  EXPECT_EQ(p.anywhere,
            (std::set<std::string>{"DUP", "SWAP", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456"}));
  // Out of range, and beyond 32 bits whatever the low bits say: no address to prefer it at.
  EXPECT_EQ(p.atAddress, (std::set<std::pair<std::string, std::int32_t>>{{"X1", 0x20000}}));
}

TEST(ReadPreferredNamesTest, ABadAddressNamesItsLine) {
  const auto e = ExceptionOf([] { ReadPreferredNames("DUP\n=SWAP EQU #XYZ\n"); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->lineNo(), 1);
  EXPECT_STREQ(e->what(), "XYZ is Not an hex value");
  // Read as a file's: the message names the file and the line.
  const auto named = ExceptionOf([] { ReadPreferenceFile("DUP\n=SWAP EQU #XYZ\n", "p.txt"); });
  ASSERT_TRUE(named);
  EXPECT_EQ(named->lineNo(), 1);
  EXPECT_STREQ(named->what(), "p.txt:2: XYZ is Not an hex value");
  EXPECT_EQ(named->reason(), "XYZ is Not an hex value");
}

TEST(ChooseByPreferenceTest, FirstPreferredNameElseTheRule) {
  TPreferredNames p;
  p.anywhere = {"B"};
  p.atAddress = {{"C", 5}};
  struct Case {
    std::int32_t adr;
    std::vector<std::string> names;
    TPick pick;
    int want;
  };
  const Case cases[] = {
      {5, {"A", "B", "C"}, TPick::kLast, 1},  // the first preferred offered wins
      {5, {"C", "B"}, TPick::kFirst, 0},
      {6, {"A", "C"}, TPick::kFirst, 0},  // C is preferred at 5 only
      {6, {"A", "C"}, TPick::kLast, 1},
      {6, {"A", "D", "E"}, TPick::kLast, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseByPreference(p, c.pick, c.adr, c.names), c.want) << c.adr << " " << c.names[0];
  }
  EXPECT_EQ(PreferredIndex(p, 6, {"A", "D"}), std::nullopt);
}

TEST(UnmatchedPreferencesTest, LinesThatNoEntryOfTheBuildCanTakeUp) {
  TCrcTables crcTables;
  TRecordingView view;
  BuildTableImage(std::vector<std::string>{"=X1 EQU #20000", "=X2 EQU #20000"}, view, crcTables);
  const std::vector<TPreferenceFault> faults = UnmatchedPreferences(
      "NOPE\n=X2 EQU #20000\n=X1 EQU #10000\n=X1 EQU #100000\nX1\n", crcTables, "l.a");
  ASSERT_EQ(faults.size(), 3u);
  EXPECT_EQ(faults[0].fileLine, 1);
  EXPECT_EQ(faults[0].reason, "no entry of l.a is named NOPE; the line changes nothing");
  EXPECT_EQ(faults[1].fileLine, 3);
  EXPECT_EQ(faults[1].reason, "no entry of l.a is named X1 at 10000; the line changes nothing");
  EXPECT_EQ(faults[2].fileLine, 4);
  EXPECT_EQ(faults[2].reason,
            "X1 at 100000: the address does not fit in 5 nibbles (00000 to FFFFF); the line "
            "changes nothing");
}

}  // namespace
}  // namespace ept
