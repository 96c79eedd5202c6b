#include "table/build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/entry_list_text.h"
#include "model/exception.h"
#include "model/name_order.h"
#include "model/number_format.h"
#include "nibble/nibble_field.h"
#include "table/layout.h"
#include "tests/support/data_file.h"
#include "tests/support/entry_of_line.h"
#include "tests/support/error_of.h"
#include "tests/support/list_generator.h"
#include "tests/support/recording_view.h"
#include "tests/support/table_decoder.h"

namespace ept {
namespace {

namespace fs = std::filesystem;

class BuildTest : public testing::Test {
 protected:
  /// The file that the build of `lines` gives, the crc tables left in crcTables_.
  std::string Build(const std::vector<std::string>& lines, TBuildView& view,
                    std::string_view header = kHP48Header) {
    return BuildTableImage(lines, view, crcTables_, header).file;
  }

  TCrcTables crcTables_;
};

// Reads the 5-nibble field at body position `at` of a table file.
std::int64_t Field5(const std::string& file, int at) {
  const std::vector<std::uint8_t> cells = UnpackNibbles(std::string_view(file).substr(8));
  return ReadNibbleField(&cells.at(static_cast<size_t>(at) + 14) - 4, 5);
}

// The names the crc lists hold, each checked to lie in the list of its crc.
std::vector<std::string> FiledNames(const TCrcTables& crcTables) {
  std::vector<std::string> names;
  for (int k = 0; k < TCrcTables::kCount; ++k) {
    for (const Tentry* e : crcTables[k]) {
      EXPECT_EQ(e->crc, k) << e->name.str();
      names.push_back(e->name.str());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(BuildTest, WorkedExampleGivesTheKnownBytes) {
  TRecordingView view;
  const std::string file = Build({"=AB EQU #12345", "=Z EQU #0ABCD"}, view);
  EXPECT_EQ(file.substr(0, 20),
            std::string("HPHP48-X\xEE\x2B\xE0\x53\x00\x02\x00\x90\x51\x00\x8A\x02", 20));
  EXPECT_EQ(file.size(), 682u);
  EXPECT_EQ(view.steps, (std::vector<std::string>{"load list", "sort lists", "write header",
                                                  "write dummy pointers", "write database",
                                                  "write adr index", "write crc index"}));
  EXPECT_EQ(view.information, (std::vector<std::string>{"There is 0 entry discarded"}));
  ASSERT_EQ(view.addressSlots.size(), 2u);
  EXPECT_EQ(view.addressSlots[0].adr, 0x0ABCD);
  EXPECT_EQ(view.addressSlots[1].adr, 0x12345);
  EXPECT_EQ(view.addressSlots[1].k, 1);
  EXPECT_EQ(view.addressSlots[1].n, 2);
  EXPECT_EQ(view.histograms, 1);
  EXPECT_EQ(view.summaries.size(), 1u);
}

TEST_F(BuildTest, FileSizeFollowsEntriesAndNameLengths) {
  const std::vector<std::vector<std::string>> lists = {
      {"=A X #1"},
      {"="},
      {"=AB X #1", "=AB X #1", "=ABC X #2"},
      {"=" + std::string(40, 'N') + " X #FFFFF", "", "=^C X #1234567"},
  };
  for (const std::vector<std::string>& lines : lists) {
    TRecordingView view;
    const std::string file = Build(lines, view, kHP49Header);
    std::int64_t n = static_cast<std::int64_t>(lines.size());
    std::int64_t sigma = 0;
    for (const std::string& line : lines) sigma += EntryOfLine(line).name.length();
    EXPECT_EQ(static_cast<std::int64_t>(file.size()), 8 + (17 * n + 2 * sigma + 1308) / 2)
        << testing::PrintToString(lines);
    EXPECT_EQ(file.substr(0, 8), "HPHP49-X");
  }
}

TEST_F(BuildTest, FillSlotsRepeatTheChosenNameOfTheHighestAddress) {
  TRecordingView view({1});
  const std::string file = Build({"=X1 EQU #20000", "=X2 EQU #10000", "=X3 EQU #20000"}, view);
  ASSERT_EQ(view.dialogs, (std::vector<std::vector<std::string>>{{"X3", "X1"}}));
  // The database is X1, X2, X3; slot i designates 655 + 5i + its value.
  const int dataStart = 10 * 3 + 1290;
  const int x1 = dataStart + 5, x2 = x1 + 2 + 4 + 5;
  EXPECT_EQ(655 + Field5(file, 650), x2);
  EXPECT_EQ(660 + Field5(file, 655), x1);
  EXPECT_EQ(665 + Field5(file, 660), x1);
  EXPECT_EQ(view.information[0], "There is 1 entry discarded");
}

// What the build gives back is what it showed its view.
TEST_F(BuildTest, GivesBackWhatItShowed) {
  TRecordingView view({1});
  const TTableImage image =
      BuildTableImage(std::vector<std::string>{"=X1 EQU #20000", "=X2 EQU #10000", "=X3 EQU #20000",
                                               "=Y EQU #30000"},
                      view, crcTables_);
  std::vector<std::int32_t> slots;
  for (const TRecordingView::Slot& slot : view.addressSlots) slots.push_back(slot.adr);
  EXPECT_EQ(image.slotAddresses, slots);
  EXPECT_EQ(image.slotAddresses, (std::vector<std::int32_t>{0x10000, 0x20000, 0x30000, 0x30000}));
  EXPECT_EQ(view.information, std::vector<std::string>{image.information});
  EXPECT_EQ(view.summaries, std::vector<std::string>{image.summary.Text()});
  ASSERT_EQ(image.shared.size(), 1u);
  EXPECT_EQ(image.shared.Adr(0), 0x20000);
  EXPECT_EQ(image.shared.Names(0), view.dialogs.at(0));
  EXPECT_EQ(image.shared.Chosen(0), 1);
  EXPECT_EQ(image.shared.RulePick(0), 0);
}

TEST_F(BuildTest, BadDigitsStopTheBuildBeforeAnythingIsWritten) {
  TRecordingView view;
  const std::optional<Exception> e = ExceptionOf([&] {
    Build({"=A X #1", "=B X #2", "=C X #12G45", "=D X #4"}, view);
  });
  ASSERT_TRUE(e.has_value()) << "built a table with a bad line";
  EXPECT_EQ(std::string(e->what()), "12G45 is Not an hex value");
  EXPECT_EQ(e->reason(), "12G45 is Not an hex value");
  EXPECT_EQ(e->lineNo(), 2);
  EXPECT_EQ(view.steps, (std::vector<std::string>{"load list"}));
  EXPECT_EQ(crcTables_.EntryCount(), 2);  // the lines before the bad one
  EXPECT_EQ(FiledNames(crcTables_), (std::vector<std::string>{"A", "B"}));
}

// A long list is made in two halves at once: the first refused line is the one reported,
// whichever half holds it, and the entries before it, its own too when it was made, are filed.
TEST_F(BuildTest, ALongListReportsItsFirstRefusedLine) {
  constexpr int kLines = 5000;
  struct TCase {
    std::vector<std::pair<int, const char*>> bad;  // line index, its address word
    int reported;                                  // the index of the line reported
    std::string message;
    int filed;
  };
  const std::vector<TCase> cases = {
      {{{100, "#1G"}}, 100, "1G is Not an hex value", 100},
      {{{4000, "#1G"}}, 4000, "1G is Not an hex value", 4000},
      {{{4000, "#100000"}},
       4000,
       "Line 4001: N4000 at 100000: the address does not fit in 5 nibbles (00000 to FFFFF)",
       4001},
      {{{2499, "#100000"}, {2500, "#1G"}},
       2499,
       "Line 2500: N2499 at 100000: the address does not fit in 5 nibbles (00000 to FFFFF)",
       2500},
      {{{2500, "#100000"}, {4999, "#1G"}},
       2500,
       "Line 2501: N2500 at 100000: the address does not fit in 5 nibbles (00000 to FFFFF)",
       2501},
      {{{4999, "#1G"}, {10, "#XYZ"}}, 10, "XYZ is Not an hex value", 10},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> lines;
    for (int i = 0; i < kLines; ++i)
      lines.push_back("=N" + std::to_string(i) + " EQU #" + FormatHex5(i));
    for (const auto& [index, word] : c.bad)
      lines[static_cast<size_t>(index)] = "=N" + std::to_string(index) + " EQU " + word;
    TRecordingView view;
    const std::optional<Exception> e = ExceptionOf([&] { Build(lines, view); });
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(std::string(e->what()), c.message);
    EXPECT_EQ(e->lineNo(), c.reported);
    EXPECT_EQ(crcTables_.EntryCount(), c.filed);
    EXPECT_EQ(FiledNames(crcTables_).size(), static_cast<size_t>(c.filed));
  }
}

TEST_F(BuildTest, AddressesBeyondFiveNibblesAreRefusedWithTheirLine) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"=~NullMenuKey EQU #12F0F2",
       "Line 2: ~NullMenuKey at 12F0F2: the address does not fit in 5 nibbles (00000 to FFFFF)"},
      {"=NEG EQU #FFFFFFFF",
       "Line 2: NEG at FFFFFFFF: the address does not fit in 5 nibbles (00000 to FFFFF)"},
      {"=BIG EQU #100000",
       "Line 2: BIG at 100000: the address does not fit in 5 nibbles "
       "(00000 to FFFFF)"},
      // Wider than 32 bits: refused as written, not taken as its low 32 bits (00005 here).
      {"=A X #100000005",
       "Line 2: A at 100000005: the address does not fit in 5 nibbles (00000 to FFFFF)"},
      {"=A X #0001000000000000005",
       "Line 2: A at 1000000000000005: the address does not fit in 5 nibbles (00000 to FFFFF)"},
      {"=A X #1deadbeef00012",
       "Line 2: A at 1DEADBEEF00012: the address does not fit in 5 nibbles (00000 to FFFFF)"},
  };
  for (const auto& c : cases) {
    TRecordingView view;
    const std::optional<Exception> e = ExceptionOf([&] {
      Build({"=OK EQU #FFFFF", c.line}, view);
    });
    ASSERT_TRUE(e.has_value()) << "built " << c.line;
    EXPECT_EQ(std::string(e->what()), c.message);
    EXPECT_EQ(e->lineNo(), 1);
    EXPECT_EQ("Line 2: " + e->reason(), c.message);
    EXPECT_TRUE(view.dialogs.empty());
    // The refused line's entry was made and stays with the one before it.
    std::vector<std::string> made = {"OK", EntryOfLine(c.line, 1).name.str()};
    std::sort(made.begin(), made.end());
    EXPECT_EQ(FiledNames(crcTables_), made) << c.line;
  }
  // Leading zeros do not widen a value; the caret rule always lands inside the range.
  TRecordingView view;
  const std::string file = Build(
      {"=Z X #00000000000000000000FFFFF", "=^CARET EQU #FFFFFFFF", "=^C2 X #100000005"}, view);
  std::string why;
  const auto table = DecodeTable(file, &why);
  ASSERT_TRUE(table.has_value()) << why;
  EXPECT_EQ(LookupAddress(*table, "Z"), 0xFFFFF);
  EXPECT_EQ(LookupAddress(*table, "^CARET"), 0xF);
  EXPECT_EQ(LookupAddress(*table, "^C2"), 0x5);
}

TEST_F(BuildTest, EmptyListIsRefusedAndLeavesTheLastBuild) {
  TRecordingView view;
  Build({"=KEEP X #1"}, view);
  TRecordingView second;
  EXPECT_EQ(ErrorOf([&] { Build({}, second); }),
            "The entry point list is empty: there is no entry to put in a table");
  EXPECT_TRUE(second.steps.empty());
  EXPECT_EQ(crcTables_.EntryCount(), 1);
}

TEST_F(BuildTest, TableOfAMillionNibblesIsRefusedBeforeAnyDialog) {
  // 24,000 entries of 29-byte names: 17N + 2Σ + 1307 = 1,801,307 nibbles. All share one
  // address, so a build that went on would ask.
  std::vector<std::string> lines;
  for (int i = 0; i < 24000; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "=NAME%025d X #100", i);
    lines.push_back(line);
  }
  TRecordingView view;
  EXPECT_EQ(ErrorOf([&] { Build(lines, view); }),
            "The table of these 24000 entries would take 1801307 nibbles; an entry "
            "point table must stay below 1048576 (#100000) nibbles");
  EXPECT_TRUE(view.dialogs.empty());
  // The crc tables keep what the refused build made, for the browser.
  ASSERT_EQ(crcTables_.EntryCount(), 24000);
  EXPECT_EQ(crcTables_[NameHash("NAME0000000000000000000000000")].front()->name.view(),
            "NAME0000000000000000000000000");

  // Below the limit it builds.
  lines.clear();
  const int n = 25000;  // 17 * 25000 + 2 * 12 * 25000 + 1307 = 1,026,307
  for (int i = 0; i < n; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "=N%011d X #%X", i, i);
    lines.push_back(line);
  }
  TRecordingView large;
  EXPECT_EQ(Build(lines, large).size(), 8u + (1026307 + 1) / 2);
}

TEST(TooManyEntriesTest, CountsThatNoTableHoldsAreNamedByTheBuildsWords) {
  // 17 * 61604 + 1307 = 1,048,575 nibbles: the longest list of empty names that may fit.
  EXPECT_EQ(TooManyEntriesText(0), "");
  EXPECT_EQ(TooManyEntriesText(61604), "");
  EXPECT_EQ(TooManyEntriesText(61605),
            "The table of these 61605 entries would take at least 1048592 nibbles; an entry "
            "point table must stay below 1048576 (#100000) nibbles");
  // A count past 32 bits, as a list read from a device without end could give.
  EXPECT_EQ(TooManyEntriesText(std::int64_t{5} << 32),
            "The table of these 21474836480 entries would take at least 365072221467 nibbles; an "
            "entry point table must stay below 1048576 (#100000) nibbles");

  // The build refuses such a list with the same words, before it reads a line.
  const std::vector<std::string_view> lines(61605, "=N X #XYZ");
  TCrcTables crcTables;
  TRecordingView view;
  EXPECT_EQ(ErrorOf([&] { BuildTableImage(lines, view, crcTables); }), TooManyEntriesText(61605));
  EXPECT_TRUE(view.dialogs.empty());
}

TEST_F(BuildTest, SecondBuildGivesTheSameFileAndOnlyItsOwnEntries) {
  const std::vector<std::string> first = {"=B X #2", "=A X #1", "=A2 X #1", "=C X #3"};
  TRecordingView one({1}), two({1});
  Build({"=OLD X #5", "=OTHER X #6"}, one);
  const std::string a = Build(first, two);
  TRecordingView three({1});
  EXPECT_EQ(Build(first, three), a);
  EXPECT_EQ(crcTables_.EntryCount(), 4);
  int listed = 0;
  for (int k = 0; k < TCrcTables::kCount; ++k) {
    for (const Tentry* e : crcTables_[k]) {
      EXPECT_EQ(e->crc, k);
      EXPECT_NE(e->name.str(), "OLD");
      ++listed;
    }
  }
  EXPECT_EQ(listed, 4);
}

// The sample list: 47 of its "~" names carry values above FFFFF.
TEST_F(BuildTest, SampleListIsRefusedUntilItsWideLinesAreRemoved) {
  const char* dir = std::getenv("EPT_SHARED_DATA_DIR");
  const fs::path sample = fs::path(dir ? dir : EPT_SHARED_DATA_DIR) / "SUPROM39.A";
  if (!fs::exists(sample)) GTEST_SKIP() << "no sample data at " << sample;

  const EntryLines list = ReadEntryLines(DataFileBytes(sample));
  TRecordingView view;
  const std::optional<Exception> e = ExceptionOf([&] { Build(list.lines, view); });
  ASSERT_TRUE(e.has_value()) << "built the sample list with its wide lines";
  ASSERT_GE(e->lineNo(), 0);
  EXPECT_EQ(list.fileLineNumbers[static_cast<size_t>(e->lineNo())], 3868);
  EXPECT_EQ(e->reason(),
            "~NullMenuKey at 12F0F2: the address does not fit in 5 nibbles (00000 to FFFFF)");

  std::vector<std::string> narrow;
  for (const std::string& line : list.lines) {
    Tentry entry;
    if (!ParseEntryLine(line, 0, entry)) narrow.push_back(line);
  }
  EXPECT_EQ(list.lines.size() - narrow.size(), 47u);
  TRecordingView again;
  EXPECT_FALSE(Build(narrow, again).empty());
  EXPECT_EQ(crcTables_.EntryCount(), static_cast<int>(narrow.size()));
}

// The list that drives the sort by address deepest builds in order; the two entries at the
// lowest address share it. (The depth of the sorts themselves is shown in their own tests.)
TEST_F(BuildTest, ListThatDrivesTheSortDeepBuildsInOrder) {
  const std::vector<std::string> lines = ListThatDrivesTheSortDeep(6000);
  TRecordingView view;
  std::string why;
  const auto table = DecodeTable(BuildTableImage(lines, view, crcTables_).file, &why);
  ASSERT_TRUE(table.has_value()) << why;
  // The slots, one an entry, hold every address in order, one of them twice: the sort put
  // every entry in place.
  std::vector<std::int32_t> slots;
  for (const int record : table->addressIndex) {
    slots.push_back(table->records[static_cast<size_t>(record)].adr);
  }
  ASSERT_EQ(slots.size(), lines.size());
  EXPECT_TRUE(std::is_sorted(slots.begin(), slots.end()));
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  EXPECT_EQ(slots.size(), lines.size() - 1);
  EXPECT_EQ(slots.back(), static_cast<std::int32_t>(lines.size()) - 2);
  EXPECT_EQ(view.dialogAddresses, std::vector<std::int32_t>{0});
}

}  // namespace
}  // namespace ept
