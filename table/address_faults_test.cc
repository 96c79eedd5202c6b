#include "table/address_faults.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "model/exception.h"
#include "model/number_format.h"
#include "table/build.h"
#include "tests/support/error_of.h"
#include "tests/support/recording_view.h"

namespace ept {
namespace {

TEST(FindAddressFaultsTest, EveryLineTheBuildRefusesInOrder) {
  const std::vector<std::string> lines = {"=A X #1",         "=B X #12G",
                                          "=C X #100000",    "=D X #FFFFF",
                                          "=E X #100000005", "=^F X #FFFFFFFF00012345",
                                          "=G X 0x5"};
  const std::vector<TAddressFault> faults = FindAddressFaults(lines);
  struct Want {
    int lineNo;
    bool outOfRange;
    const char* reason;
  };
  const Want want[] = {
      {1, false, "12G is Not an hex value"},
      {2, true, "C at 100000: the address does not fit in 5 nibbles (00000 to FFFFF)"},
      {4, true, "E at 100000005: the address does not fit in 5 nibbles (00000 to FFFFF)"},
      {6, false, "x5 is Not an hex value"},
  };
  ASSERT_EQ(faults.size(), std::size(want));
  for (size_t i = 0; i < faults.size(); ++i) {
    EXPECT_EQ(faults[i].lineNo, want[i].lineNo) << i;
    EXPECT_EQ(faults[i].outOfRange, want[i].outOfRange) << i;
    EXPECT_EQ(faults[i].reason, want[i].reason) << i;
  }
}

// The first fault found is the one the build stops at, with the same reason.
TEST(FindAddressFaultsTest, TheFirstIsWhereTheBuildStops) {
  const std::vector<std::vector<std::string>> lists = {{"=A X #1", "=B X #100000", "=C X #Z"},
                                                       {"=A X #Z", "=B X #100000"}};
  for (const std::vector<std::string>& lines : lists) {
    TRecordingView view;
    TCrcTables crcTables;
    const auto e = ExceptionOf([&] { BuildTableImage(lines, view, crcTables); });
    ASSERT_TRUE(e);
    const std::vector<TAddressFault> faults = FindAddressFaults(lines);
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults[0].lineNo, e->lineNo());
    EXPECT_EQ(faults[0].reason, e->reason());
    EXPECT_EQ(e->ruleName(), faults[0].outOfRange ? "address-range" : "hex-digits");
  }
}

// A pointer is a value of 6 or more digits on a name without the caret rule, whether the build
// takes it for an address (it fits) or refuses it; a word that is not hexadecimal is the
// build's to refuse.
TEST(FindPointerLinesTest, WideWordsOnNamesWithoutTheCaretRule) {
  const std::vector<std::string_view> lines = {
      "=DUP EQU #03188",
      "=~DoMsgBox EQU #0000B1",
      "=^CARET EQU #12005",
      "=~*ord\tEQU\t#00640AB sup",
      "=WIDE EQU #12F0F2",
      "=BAD EQU #00000G",
      "=FIVE EQU $FFFFF",
      "=SIX X #000000",
      "=NOWORD",
      // A blank before the first word: the name the build reads is empty, and no caret name.
      " =LEAD EQU #0000B1",
      "=^ EQU #1234567",
  };
  const std::vector<TPointerLine> pointers = FindPointerLines(lines);
  struct Want {
    int lineNo;
    const char* name;
    const char* digits;
    bool fits;
    std::int32_t adr;
  };
  const Want want[] = {{1, "~DoMsgBox", "0000B1", true, 0xB1},
                       {3, "~*ord", "00640AB", true, 0x640AB},
                       {4, "WIDE", "12F0F2", false, 0},
                       {7, "SIX", "000000", true, 0},
                       {9, "", "0000B1", true, 0xB1}};
  ASSERT_EQ(pointers.size(), std::size(want));
  for (size_t i = 0; i < pointers.size(); ++i) {
    EXPECT_EQ(pointers[i].lineNo, want[i].lineNo) << i;
    EXPECT_EQ(pointers[i].name, want[i].name) << i;
    EXPECT_EQ(pointers[i].digits, want[i].digits) << i;
    EXPECT_EQ(pointers[i].fits, want[i].fits) << i;
    if (want[i].fits) {
      EXPECT_EQ(pointers[i].adr, want[i].adr) << i;
    }
  }
  EXPECT_EQ(PointerWarningText(pointers),
            "4 values of 6 or more digits were read as 5-nibble addresses, such as ~DoMsgBox "
            "0000B1 read as 000B1: such a value is a library or flash pointer, not a ROM address, "
            "and the table answers that address with its name");
  EXPECT_EQ(PointerLeftOutReason(pointers[2]),
            "WIDE at 12F0F2: a value of 6 or more digits is a library or flash pointer, not a ROM "
            "address");
}

// After a build, its warning is made from the wide address words its parse counted: the same
// warning as a scan of the list gives, also where a long list is parsed in pieces and the first
// pointer lies in a later piece than the first.
TEST(FindPointerLinesTest, TheBuildsEntriesGiveTheSameWarningAsTheScan) {
  const std::vector<std::vector<std::string_view>> lists = {
      {"=DUP EQU #03188"},
      {"=^CARET EQU #1200567", "=~DoMsgBox EQU #0000B1", "=~*ord\tEQU\t#00640AB sup",
       "=FIVE EQU $FFFFF", "=SIX X #000000", "=A EQU #0000000000000B1", "=^ EQU #12345678"},
      {"=Z EQU #000000B1", "=Y EQU #0200B1", "=ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ EQU #0300B1",
       " =B EQU #000300B1", "=", "=Z EQU #00003"},
      {"=MM EQU #0000B1", "=A EQU #03188"},
  };
  // 9,000 lines, parsed in pieces of under 1,000: pointers in a middle piece and the last.
  std::vector<std::string> longList;
  for (int i = 0; i < 9000; ++i) {
    const bool pointer = i == 5000 || i == 8500 || i == 8999;
    longList.push_back("=N" + std::to_string(i) + (pointer ? " EQU #00" : " EQU #") +
                       FormatHex5(i * 16));
  }
  std::vector<std::vector<std::string_view>> all = lists;
  all.emplace_back(longList.begin(), longList.end());
  for (const auto& lines : all) {
    TRecordingView view;
    TCrcTables built;
    const TTableImage image = BuildTableImage(lines, view, built);
    EXPECT_EQ(PointerWarningText(lines, image.wide), PointerWarningText(FindPointerLines(lines)))
        << lines.front();
  }
  const std::string named =
      "3 values of 6 or more digits were read as 5-nibble addresses, such as N5000 0013880 read";
  EXPECT_EQ(PointerWarningText(FindPointerLines(all.back())).substr(0, named.size()), named);
}

TEST(FindPointerLinesTest, NoWarningWithoutAPointerTheBuildReads) {
  const std::vector<std::vector<std::string_view>> lists = {
      {}, {"=DUP EQU #03188", "=^C EQU #1234567"}, {"=WIDE EQU #12F0F2"}};
  for (const auto& lines : lists) EXPECT_EQ(PointerWarningText(FindPointerLines(lines)), "");
  EXPECT_EQ(PointerWarningText(FindPointerLines({{"=P EQU #000001"}})),
            "1 value of 6 or more digits was read as 5-nibble addresses, such as P 000001 read as "
            "00001: such a value is a library or flash pointer, not a ROM address, and the table "
            "answers that address with its name");
}

}  // namespace
TEST(MoreLinesTextTest, CountsTheLinesPastTheNamedOnes) {
  static const struct {
    std::int64_t more;
    std::string bad;
    std::string leftOut;
  } kCases[] = {
      {1, "and 1 more line that cannot be read", "and 1 more line left out"},
      {2, "and 2 more lines that cannot be read", "and 2 more lines left out"},
      {23980, "and 23980 more lines that cannot be read", "and 23980 more lines left out"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(MoreBadLinesText(c.more), c.bad);
    EXPECT_EQ(MoreLeftOutText(c.more), c.leftOut);
  }
}

}  // namespace ept
