#include "table/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/entry_list_text.h"
#include "model/exception.h"
#include "model/number_format.h"
#include "model/opened_file.h"
#include "nibble/hpstream.h"
#include "table/build.h"
#include "table/charts.h"
#include "table/symbol_file.h"
#include "table/table_export.h"
#include "tests/support/entry_of_line.h"
#include "tests/support/error_of.h"
#include "tests/support/recording_view.h"

namespace ept {
namespace {

std::string Line(const std::string& name, const std::string& adr) {
  return "=" + name + " EQU #" + adr + "\r\n";
}

// The table that the core's build makes of `lines` with `view`, as a file.
std::string DirectBuild(const std::vector<std::string>& lines, TRecordingView& view) {
  TCrcTables crcTables;
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  return BuildTableImage(views, view, crcTables).file;
}

// A view that answers every question with the last name and records what it was shown.
class TAskingView : public TBuildView {
 public:
  TEntryChoice ChooseEntry(int, std::int32_t adr, const std::vector<std::string>& names,
                           int) override {
    asked.push_back(adr);
    return {static_cast<int>(names.size()) - 1};
  }
  void ShowStep(const std::string& step) override { steps.push_back(step); }
  void PlotAddressSlot(int, int, std::int32_t) override { ++slots; }
  void ShowBuildSummary(const TBuildSummary&) override { ++summaries; }

  std::vector<std::int32_t> asked;
  std::vector<std::string> steps;
  int slots = 0;
  int summaries = 0;
};

// The name that the build kept at shared address k.
std::string KeptName(const TSharedAddresses& shared, size_t k) {
  return std::string(shared.Name(k, shared.Chosen(k)));
}

TEST(SessionList, LoadKeepsTheEntryLinesWithTheirFileLines) {
  TSession session;
  session.LoadList("; notes\r\n=A EQU #00010\n\n=B EQU #00020 x\r=C EQU #00030", "l.a");
  EXPECT_EQ(session.LineCount(), 3);
  EXPECT_EQ(session.FileLines(), (std::vector<int>{2, 4, 5}));
  EXPECT_EQ(session.ListText(), "=A EQU #00010\r\n=B EQU #00020 x\r\n=C EQU #00030\r\n");
  EXPECT_EQ(session.ListName(), "l.a");
}

// The line end a list is written back with is its file's own.
TEST(SessionList, KeepsTheFilesLineEnd) {
  TSession session;
  static const struct {
    std::string file;
    std::string_view end;
  } kCases[] = {
      {"=A EQU #1\n=B EQU #2\n", "\n"},
      {"=A EQU #1\r=B EQU #2\r", "\r"},
      {"* x\r\n=A EQU #1\r\n", "\r\n"},
      {"# ADDR\tNAME\n03188\tDUP\n1E0E8\txCENTR\n", "\r\n"},  // converted
  };
  for (const auto& c : kCases) {
    session.LoadList(c.file, "l.a");
    EXPECT_EQ(session.LineEnd(), c.end) << c.file;
  }
  // A refused file leaves the list, and its line end, as they were.
  session.LoadList("=A EQU #1\n", "l.a");
  session.LoadList("* notes only\r\n", "n.a");
  EXPECT_EQ(session.LineEnd(), "\n");
  session.SetListText("=A EQU #1\r\n", "l.a");
  EXPECT_EQ(session.LineEnd(), "\r\n");
}

// Whether the lines go by a file's numbers is the session's answer, step by step, and a saved
// pane names its lines by the file it was saved to, not by the one opened before.
TEST(SessionList, LinesGoByTheFileTheyWereReadFromOrSavedTo) {
  TSession session;
  EXPECT_FALSE(session.LinesGoByFile());
  session.SetListText("=A EQU #1\r\n", "the pane");
  EXPECT_FALSE(session.LinesGoByFile()) << "a typed list";
  session.LoadList("* head\r\n=A EQU #1\r\n=B EQU #X\r\n", "l.a");
  EXPECT_TRUE(session.LinesGoByFile()) << "a list read";
  const std::string edited = "=NEW EQU #2\r\n=A EQU #1\r\n=B EQU #X\r\n";
  session.SetListText(edited, "l.a");
  EXPECT_TRUE(session.LinesGoByFile()) << "edited, it still goes by the file";
  ASSERT_EQ(session.BadLines().size(), 1U);
  EXPECT_EQ(session.BadLines()[0].Text(), "l.a:3: X is Not an hex value");
  session.ListSaved(edited, "l.a");
  EXPECT_TRUE(session.LinesGoByFile());
  EXPECT_EQ(session.FileLines(), (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(session.BadLines().size(), 1U);
  EXPECT_EQ(session.BadLines()[0].Text(), "l.a:3: X is Not an hex value")
      << "the saved file holds the bad line on its third line";
  session.SetListText("=A EQU #1\r\n=B EQU #X\r\n", "l.a");
  EXPECT_EQ(session.BadLines()[0].Text(), "l.a:3: X is Not an hex value")
      << "a line taken out of the saved file leaves the others their numbers";
  session.ForgetLoadedLines();
  EXPECT_FALSE(session.LinesGoByFile()) << "a table's dump in the pane";
  session.RestoreList("=A EQU #1\r\n", {}, "l.a");
  EXPECT_TRUE(session.LinesGoByFile());
  session.RestoreList("", {}, "");
  EXPECT_FALSE(session.LinesGoByFile()) << "nothing restored";
}

// Every edit after a load is numbered against the list as the file gave it, the first and the
// ones after, whatever line ends the file had.
TEST(SessionList, EveryEditIsNumberedByTheFileLoaded) {
  TSession session;
  session.LoadList("* head\n=A EQU #1\n\n=B EQU #2\n=C EQU #3\n", "l.a");
  EXPECT_EQ(session.FileLines(), (std::vector<int>{2, 4, 5}));
  static const struct {
    const char* pane;
    std::vector<int> fileLines;
  } kEdits[] = {
      {"=A EQU #1\r\n=X EQU #9\r\n=B EQU #2\r\n=C EQU #3\r\n", {2, 0, 4, 5}},
      {"=A EQU #1\r\n=B EQU #2\r\n=C EQU #3", {2, 4, 5}},
      {"=A EQU #1\r\n=B EQU #2\r\n=C EQU #3\r\n=C EQU #3\r\n", {2, 4, 5, 0}},
      {"=B EQU #2\r\n=C EQU #3\r\n", {4, 5}},
      {"=A EQU #1\r\n=B EQU #22\r\n=C EQU #3\r\n", {2, 0, 5}},
      {"=A EQU #1\r\n=B EQU #2\r\n=C EQU #3\r\n", {2, 4, 5}},
  };
  for (const auto& edit : kEdits) {
    session.SetListText(edit.pane, "l.a");
    EXPECT_EQ(session.FileLines(), edit.fileLines) << edit.pane;
  }
}

// A list kept by a face and restored numbers its lines, edited or not, as the loaded one did.
TEST(SessionList, ARestoredListNumbersItsLinesAsTheLoadedOneDid) {
  TSession loaded;
  TSession restored;
  loaded.LoadList("* head\r\n=A EQU #0000X\r\n\r\n=B EQU #00002\r\n=C EQU #XYZ\r\n", "l.a");
  restored.RestoreList(loaded.ListText(), loaded.FileLines(), "l.a");
  EXPECT_EQ(restored.ListText(), loaded.ListText());
  EXPECT_EQ(restored.FileLines(), (std::vector<int>{2, 4, 5}));
  EXPECT_EQ(restored.Opened().kind, TOpenedKind::kList);
  const auto badLines = [](const TSession& s) {
    std::vector<std::string> texts;
    for (const TReportedLine& f : s.BadLines()) texts.push_back(f.Text());
    return texts;
  };
  EXPECT_EQ(badLines(restored), (std::vector<std::string>{"l.a:2: 0000X is Not an hex value",
                                                          "l.a:5: XYZ is Not an hex value"}));
  const std::string edited = "=A EQU #0000X\r\n=NEW EQU #Q\r\n=B EQU #00002\r\n=C EQU #XYZ\r\n";
  loaded.SetListText(edited, "l.a");
  restored.SetListText(edited, "l.a");
  EXPECT_EQ(badLines(restored), badLines(loaded));
  EXPECT_EQ(badLines(restored).at(1), "l.a: pane line 2: Q is Not an hex value");
}

TEST(SessionList, RefusesAFileThatIsNoListOrLongerThanAnyTableAndKeepsTheListBefore) {
  TSession session;
  EXPECT_EQ(session.LoadList("=A EQU #00010\r\n=B EQU #XYZ\r\n", "l.a").kind, TOpenedKind::kList);
  EXPECT_EQ(session.Opened().text, "");
  EXPECT_EQ(session.LoadList("* notes only\n", "n.a").kind, TOpenedKind::kNoEntryLine);
  EXPECT_EQ(session.Opened().text,
            "no line begins with \"=\": an entry point list has a line such as \"=DUP EQU "
            "#03188\" for each entry");
  // The refused file changed nothing: the list, its name and its numbers are l.a's.
  EXPECT_EQ(session.ListText(), "=A EQU #00010\r\n=B EQU #XYZ\r\n");
  EXPECT_EQ(session.ListName(), "l.a");
  session.SetListText("=A EQU #00010\r\n=B EQU #XYZ\r\n", "l.a");
  EXPECT_EQ(session.FileLines(), (std::vector<int>{1, 2}));

  std::string longList;
  for (int i = 0; i < 61605; ++i) longList += "=N EQU #1\n";
  EXPECT_EQ(session.LoadList(longList, "long.a").kind, TOpenedKind::kTooManyEntries);
  EXPECT_EQ(session.Opened().text,
            "The table of these 61605 entries would take at least 1048592 nibbles; an entry "
            "point table must stay below 1048576 (#100000) nibbles");
  EXPECT_EQ(session.LineCount(), 2);
  EXPECT_EQ(session.LoadList(longList.substr(0, longList.size() - 10), "fits.a").kind,
            TOpenedKind::kList);
  EXPECT_EQ(session.LineCount(), 61604);
}

// A tab-separated entry table is converted as it loads; its lines keep the file's numbers.
TEST(SessionList, LoadConvertsATabSeparatedTable) {
  TSession session;
  session.LoadList("# ADDR\tNAME\n03188\tDUP\n01E0E8\t~INTEMPOB?\n1E0E8\txCENTR\n0G\tBAD\n",
                   "rom.tsv");
  ASSERT_TRUE(session.Conversion());
  EXPECT_EQ(ImportSummaryText(*session.Conversion()),
            "converted from a tab-separated table: 2 entries, 1 pointer (values of 6 digits or "
            "more) left out, 1 line left out");
  EXPECT_EQ(session.ListText(), "=DUP EQU #03188\r\n=xCENTR EQU #1E0E8\r\n");
  EXPECT_EQ(session.FileLines(), (std::vector<int>{2, 4}));
  EXPECT_TRUE(session.Build(kHP48Header).ok());

  session.LoadList("=DUP EQU #03188\n", "l.a");
  EXPECT_FALSE(session.Conversion());
  session.LoadList("03188\tDUP\n", "rom.tsv");
  session.SetListText("=DUP EQU #03188\r\n", "rom.tsv");
  EXPECT_FALSE(session.Conversion());
}

// A byte order mark in front of the first line loses no entry in a list, a tab-separated table or
// a preference file, and the session tells the face once.
TEST(SessionList, SkipsTheByteOrderMarkOfEveryFileItReads) {
  const std::string mark(kUtf8ByteOrderMark);
  TSession session;
  session.LoadList(mark + "=DUP EQU #03188\n=SWAP EQU #03223\n", "bom.a");
  EXPECT_TRUE(session.ListByteOrderMark());
  EXPECT_EQ(session.ListText(), "=DUP EQU #03188\r\n=SWAP EQU #03223\r\n");
  EXPECT_EQ(session.FileLines(), (std::vector<int>{1, 2}));

  session.LoadList(mark + "03188\tDUP\n03223\tSWAP\n", "bom.tsv");
  EXPECT_TRUE(session.ListByteOrderMark());
  ASSERT_TRUE(session.Conversion());
  EXPECT_TRUE(session.Conversion()->notes.empty());
  EXPECT_EQ(session.ListText(), "=DUP EQU #03188\r\n=SWAP EQU #03223\r\n");

  session.LoadList(mark + "=A EQU #00100\n=B EQU #00100\n", "shared.a");
  session.SetPreferences(mark + "B\n", "p.txt");
  EXPECT_TRUE(session.PreferencesByteOrderMark());
  const TSessionBuild built = session.Build(kHP48Header);
  ASSERT_TRUE(built.ok());
  ASSERT_EQ(built.shared.size(), 1u);
  EXPECT_EQ(KeptName(built.shared, 0), "B");
  EXPECT_EQ(built.shared.RulePick(0), built.shared.Chosen(0));
  EXPECT_TRUE(session.UnmatchedPreferences().empty());

  session.LoadList("=DUP EQU #03188\n", "plain.a");
  EXPECT_FALSE(session.ListByteOrderMark());
  session.SetListText(mark + "=DUP EQU #03188\r\n", "pane");
  EXPECT_FALSE(session.ListByteOrderMark());
  session.ClearPreferences();
  EXPECT_FALSE(session.PreferencesByteOrderMark());
}

// A kept pointer builds the table it always built, with one warning; left out on request, it
// is gone from the table, named with its line as a line out of range is.
TEST(SessionList, WarnsOfPointersReadAsAddressesAndLeavesThemOutOnRequest) {
  const std::string list = "* kept pointers\r\n" + Line("~DoMsgBox", "0000B1") +
                           Line("DUP", "03188") + Line("~INTEMPOB?", "01E0E8") +
                           Line("xCENTR", "1E0E8") + Line("^C", "12005") + Line("~FAR", "12F0F2");
  TSession session;
  session.LoadList(list, "k.a");
  session.LeaveOutOutOfRange();
  TSessionBuild built = session.Build(kHP48Header);
  ASSERT_TRUE(built.ok());
  TRecordingView view;
  EXPECT_EQ(built.tableFile,
            DirectBuild({"=~DoMsgBox EQU #0000B1", "=DUP EQU #03188", "=~INTEMPOB? EQU #01E0E8",
                         "=xCENTR EQU #1E0E8", "=^C EQU #12005"},
                        view));
  EXPECT_EQ(built.pointerWarning.rfind("2 values of 6 or more digits were read as 5-nibble "
                                       "addresses, such as ~DoMsgBox 0000B1 read as 000B1: ",
                                       0),
            0u)
      << built.pointerWarning;

  session.LoadList(list, "k.a");
  const std::vector<TReportedLine> left = session.LeaveOutPointers();
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(left[0].Text(),
            "k.a:2: ~DoMsgBox at 0000B1: a value of 6 or more digits is a library or flash "
            "pointer, not a ROM address");
  EXPECT_EQ(left[1].fileLine, 4);
  EXPECT_EQ(left[2].fileLine, 7);
  EXPECT_TRUE(left[2].outOfRange);
  EXPECT_EQ(session.KeptLineCount(), 3);
  built = session.Build(kHP48Header);
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(built.pointerWarning, "");
  EXPECT_EQ(built.tableFile,
            DirectBuild({"=DUP EQU #03188", "=xCENTR EQU #1E0E8", "=^C EQU #12005"}, view));

  session.LoadList(Line("DUP", "03188"), "plain.a");
  EXPECT_EQ(session.Build(kHP48Header).pointerWarning, "");
}

TEST(SessionList, LoadConvertsASymbolFileOrSaysWhyNot) {
  const std::string file = WriteSymbolFile({{"DUP", 0x03188}, {"~P", 0x1170F2}}).bytes;
  TSession session;
  const TOpenedFile& opened = session.LoadList(file, "s.o");
  ASSERT_TRUE(session.Conversion());
  EXPECT_EQ(opened.kind, TOpenedKind::kConvertedSymbols);
  EXPECT_EQ(opened.text,
            "converted from a debugger symbol file: 1 entry, 1 pointer (values of 6 digits or "
            "more) left out");
  EXPECT_EQ(session.ListText(), "=DUP EQU #03188\r\n");
  EXPECT_TRUE(session.Build(kHP48Header).ok());

  std::string withCode = file;
  withCode[12] = 1;
  const TOpenedFile& refused = session.LoadList(withCode, "code.o");
  EXPECT_EQ(refused.kind, TOpenedKind::kBadSymbolFile);
  EXPECT_TRUE(refused.Refused());
  EXPECT_EQ(refused.text,
            "the object holds 1 nibble of code: a debugger symbol file has no code pages");
  // A refused file leaves the list of the file before.
  EXPECT_EQ(session.ListText(), "=DUP EQU #03188\r\n");
}

// A line keeps its file number until it is edited; an edited or added line goes by its pane
// line, and so does every line of a pane that no file gave.
TEST(SessionList, PaneLinesKeepTheirFileLineUntilEdited) {
  TSession session;
  session.SetListText("=A EQU #1\r\n=C EQU #XYZ\r\n", "the pane");
  EXPECT_EQ(session.FileLines(), (std::vector<int>{0, 0}));
  EXPECT_EQ(session.BadLines().at(0).Text(), "the pane: pane line 2: XYZ is Not an hex value");

  session.LoadList("* head\n=A EQU #1\n=B EQU #2\n=C EQU #XYZ\n", "p.a");
  EXPECT_EQ(session.FileLines(), (std::vector<int>{2, 3, 4}));
  // A bad line typed at the top, and B edited: A and C keep their numbers.
  session.SetListText("=N EQU #G\r\n=A EQU #1\r\n=B EQU #3\r\n=C EQU #XYZ\r\n", "p.a");
  EXPECT_EQ(session.FileLines(), (std::vector<int>{0, 2, 0, 4}));
  const std::vector<TReportedLine> bad = session.BadLines();
  ASSERT_EQ(bad.size(), 2u);
  EXPECT_EQ(bad[0].Where(), "pane line 1");
  EXPECT_EQ(bad[0].Text(), "p.a: pane line 1: G is Not an hex value");
  EXPECT_EQ(bad[1].Where(), "line 4");
  EXPECT_EQ(bad[1].Text(), "p.a:4: XYZ is Not an hex value");
  EXPECT_EQ(bad[1].line, 4);

  // Once a table's dump is in the pane, no line is the file's.
  session.ForgetLoadedLines();
  session.SetListText("=A EQU #1\r\n", "t.hp");
  EXPECT_EQ(session.FileLines(), (std::vector<int>{0}));
}

// A face that knows its pane unchanged keeps the list's text rather than set it again: the
// session then says, leaves out and builds all that it would after SetListText of that text.
TEST(SessionList, KeepingTheListTextIsSettingItAgain) {
  const std::string mark(kUtf8ByteOrderMark);
  const std::string list = mark + "* head\n=A EQU #00010\n=FAR EQU #100000\n=A EQU #00010\n" +
                           "=P EQU #01E0E8\n=B EQU #00020\n=B EQU #00020\n";
  static const struct {
    const char* what;
    void (*make)(TSession& session, const std::string& list);
  } kCases[] = {
      {"a list loaded", [](TSession& s, const std::string& l) { s.LoadList(l, "l.a"); }},
      {"a list loaded, lines left out",
       [](TSession& s, const std::string& l) {
         s.LoadList(l, "l.a");
         s.LeaveOutLines(true, true);
       }},
      {"a list edited, lines left out",
       [](TSession& s, const std::string& l) {
         s.LoadList(l, "l.a");
         s.SetListText("=N EQU #00005\r\n=B EQU #00020\r\n=FAR EQU #100000\r\n=A EQU #00010\r\n",
                       "l.a");
         s.LeaveOutOutOfRange();
       }},
      {"a list with a bad line",
       [](TSession& s, const std::string& l) { s.LoadList(l + "=X EQU #XYZ\n", "l.a"); }},
      {"a table converted",
       [](TSession& s, const std::string&) {
         s.LoadList("# ADDR\tNAME\n03188\tDUP\n01E0E8\t~P\n03188\tSWAP\n", "rom.tsv");
       }},
      {"a list restored",
       [](TSession& s, const std::string&) {
         s.RestoreList("=A EQU #00010\r\n=B EQU #00010\r\n", {4, 9}, "l.a");
       }},
      {"a list typed",
       [](TSession& s, const std::string&) {
         s.SetListText("=A EQU #00010\r\n=FAR EQU #100000\r\n", "");
         s.LeaveOutOutOfRange();
       }},
  };
  const auto texts = [](const std::vector<TReportedLine>& lines) {
    std::vector<std::string> all;
    for (const TReportedLine& line : lines) all.push_back(line.Text());
    return all;
  };
  for (const auto& c : kCases) {
    TSession kept;
    TSession set;
    c.make(kept, list);
    c.make(set, list);
    kept.KeepListText();
    set.SetListText(set.ListText(), set.ListName());
    EXPECT_EQ(kept.ListText(), set.ListText()) << c.what;
    EXPECT_EQ(kept.FileLines(), set.FileLines()) << c.what;
    EXPECT_EQ(kept.LineEnd(), set.LineEnd()) << c.what;
    EXPECT_EQ(kept.Conversion().has_value(), set.Conversion().has_value()) << c.what;
    EXPECT_EQ(kept.ListByteOrderMark(), set.ListByteOrderMark()) << c.what;
    EXPECT_EQ(kept.LinesGoByFile(), set.LinesGoByFile()) << c.what;
    EXPECT_EQ(kept.KeptLineCount(), kept.LineCount()) << c.what << ": every line comes back";
    EXPECT_EQ(texts(kept.LeaveOutLines(true, true)), texts(set.LeaveOutLines(true, true)))
        << c.what;
    const TSessionBuild fromKept = kept.Build(kHP48Header);
    const TSessionBuild fromSet = set.Build(kHP48Header);
    EXPECT_EQ(texts(fromKept.badLines), texts(fromSet.badLines)) << c.what;
    EXPECT_EQ(fromKept.tableFile, fromSet.tableFile) << c.what;
    // An edit after it is numbered against the same list.
    const std::string edited = "=B EQU #00020\r\n=NEW EQU #1\r\n" + kept.ListText();
    kept.SetListText(edited, "l.a");
    set.SetListText(edited, "l.a");
    EXPECT_EQ(kept.FileLines(), set.FileLines()) << c.what;
  }
}

TEST(SessionList, LeavesOutTheLinesOutOfRangeOnlyAndBuildsTheRest) {
  const std::string list = "; head\r\n" + Line("A", "00010") + Line("FAR", "100000") +
                           Line("B", "00020") + Line("NEAR", "0FFFFF") + Line("X", "ZZ");
  TSession session;
  session.LoadList(list, "far.a");
  const std::vector<TReportedLine> left = session.LeaveOutOutOfRange();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].line, 2);
  EXPECT_EQ(left[0].fileLine, 3);
  EXPECT_EQ(left[0].reason.rfind("FAR at 100000: ", 0), 0u) << left[0].reason;
  EXPECT_TRUE(left[0].outOfRange);
  EXPECT_EQ(session.KeptLineCount(), 4);
  // The line that is not hexadecimal stays, for the build to refuse, and keeps its numbers.
  const std::vector<TReportedLine> bad = session.BadLines();
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_EQ(bad[0].line, 5);
  EXPECT_EQ(bad[0].fileLine, 6);
  EXPECT_EQ(bad[0].Text(), "far.a:6: ZZ is Not an hex value");
  EXPECT_FALSE(bad[0].outOfRange);

  // Without the bad line, the table is the one of the lines in range.
  session.LoadList("; head\r\n" + Line("A", "00010") + Line("FAR", "100000") + Line("B", "00020") +
                       Line("NEAR", "0FFFFF"),
                   "far.a");
  session.LeaveOutOutOfRange();
  const TSessionBuild built = session.Build(kHP48Header);
  ASSERT_TRUE(built.ok());
  TRecordingView view;
  EXPECT_EQ(built.tableFile,
            DirectBuild({"=A EQU #00010", "=B EQU #00020", "=NEAR EQU #0FFFFF"}, view));
  // A new list brings every line back.
  session.LoadList(Line("FAR", "100000"), "far.a");
  EXPECT_EQ(session.KeptLineCount(), 1);
}

TEST(SessionBuild, MakesTheBytesOfTheCoreBuildAndReportsAsItGoes) {
  const std::vector<std::string> lines = {"=X1 EQU #20000", "=X2 EQU #10000", "=X3 EQU #20000",
                                          "=Y EQU #30000"};
  TSession session;
  session.SetListText(JoinLines(lines), "x.a");
  TAskingView view;
  const TSessionBuild built = session.Build(kHP49Header, &view);
  ASSERT_TRUE(built.ok());

  TRecordingView directView;
  TCrcTables crcTables;
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  const TTableImage direct = BuildTableImage(views, directView, crcTables, kHP49Header);
  EXPECT_EQ(built.tableFile, direct.file);
  EXPECT_EQ(session.SlotAddresses(), direct.slotAddresses);
  EXPECT_EQ(built.information, "There is 1 entry discarded");
  EXPECT_EQ(built.summary.entries, 4);
  EXPECT_EQ(view.steps, directView.steps);
  EXPECT_EQ(view.slots, 4);
  EXPECT_EQ(view.summaries, 1);
  EXPECT_TRUE(view.asked.empty()) << "the rule does not ask";
  ASSERT_EQ(built.shared.size(), 1u);
  EXPECT_EQ(built.shared.Adr(0), 0x20000);
  EXPECT_EQ(built.shared.Names(0), directView.dialogs.at(0));
  EXPECT_EQ(session.SlotAddresses(),
            (std::vector<std::int32_t>{0x10000, 0x20000, 0x30000, 0x30000}));
  for (int crc = 0; crc < TCrcTables::kCount; ++crc) {
    std::vector<std::string> names;
    for (const Tentry* e : crcTables[crc]) names.push_back(e->name.str());
    EXPECT_EQ(session.CrcNames(crc), names) << crc;
  }
  EXPECT_EQ(session.HistogramRects(kHistogramWidth, kHistogramHeight),
            CrcHistogramRects(crcTables, kHistogramWidth, kHistogramHeight));
}

TEST(SessionBuild, SettlesByPreferenceThenByPickOrByAsking) {
  const std::string list = Line("A1", "00100") + Line("A2", "00100") + Line("A3", "00100") +
                           Line("B1", "00200") + Line("B2", "00200");
  static const struct {
    TSettleRule rule;
    bool prefer;
    std::vector<int> kept;  // at 00100 and 00200
    int asked;              // questions put to the view
  } kCases[] = {
      {{TPick::kFirst, false}, false, {0, 0}, 0}, {{TPick::kLast, false}, false, {2, 1}, 0},
      {{TPick::kFirst, false}, true, {-1, 0}, 0}, {{TPick::kLast, false}, true, {-1, 1}, 0},
      {{TPick::kFirst, true}, false, {2, 1}, 2},  {{TPick::kFirst, true}, true, {-1, 1}, 1},
  };
  for (const auto& c : kCases) {
    TSession session;
    session.LoadList(list, "s.a");
    session.SetRule(c.rule);
    if (c.prefer) session.SetPreferences("A2\r\n", "s.prefer");
    TAskingView view;
    const TSessionBuild built = session.Build(kHP48Header, &view);
    ASSERT_EQ(built.shared.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
      const std::vector<std::string> names = built.shared.Names(k);
      const int expected =
          c.kept[k] >= 0
              ? c.kept[k]
              : static_cast<int>(std::find(names.begin(), names.end(), "A2") - names.begin());
      EXPECT_EQ(built.shared.Chosen(k), expected) << "case " << (&c - kCases) << ", address " << k;
    }
    EXPECT_EQ(static_cast<int>(view.asked.size()), c.asked) << "case " << (&c - kCases);
  }
}

// A view that, at its first question, leaves this address and the rest to the last name.
class TRestByRuleView : public TBuildView {
 public:
  void SharedAddressesFound(int count) override { counts.push_back(count); }
  TEntryChoice ChooseEntry(int place, std::int32_t adr, const std::vector<std::string>&,
                           int) override {
    places.push_back(place);
    asked.push_back(adr);
    return {std::nullopt, TPick::kLast};
  }
  std::vector<int> counts;
  std::vector<int> places;
  std::vector<std::int32_t> asked;
};

TEST(SessionBuild, AViewMayLeaveTheRestToTheRule) {
  const std::string list = Line("A1", "00100") + Line("A2", "00100") + Line("A3", "00100") +
                           Line("B1", "00200") + Line("B2", "00200") + Line("C", "00300");
  TSession session;
  session.LoadList(list, "s.a");
  session.SetRule({TPick::kFirst, true});
  TRestByRuleView view;
  const TSessionBuild built = session.Build(kHP48Header, &view);
  EXPECT_EQ(view.counts, std::vector<int>{2});
  EXPECT_EQ(view.places, std::vector<int>{0});
  EXPECT_EQ(view.asked, std::vector<std::int32_t>{0x100});
  ASSERT_EQ(built.shared.size(), 2u);
  for (size_t k = 0; k < built.shared.size(); ++k) {
    EXPECT_EQ(built.shared.Chosen(k), built.shared.NameCount(k) - 1) << built.shared.Adr(k);
  }
  TRecordingView last(TPick::kLast);
  std::vector<std::string> lines;
  for (const std::string_view line : SplitPaneLineViews(list)) lines.emplace_back(line);
  EXPECT_EQ(built.tableFile, DirectBuild(lines, last));
  // The pick for the rest was the build's: the next one asks again.
  EXPECT_TRUE(session.Rule().ask);
  TRestByRuleView again;
  session.Build(kHP48Header, &again);
  EXPECT_EQ(again.asked, std::vector<std::int32_t>{0x100});
}

TEST(SessionBuild, CarriesTheUsersChoicesByAddressAndNameAcrossEdits) {
  TSession session;
  session.LoadList(Line("P", "00100") + Line("Q", "00100") + Line("R", "00200") +
                       Line("S", "00200") + Line("T", "00300") + Line("U", "00300"),
                   "c.a");
  const TSharedAddresses offered = session.Build(kHP48Header).shared;
  ASSERT_EQ(offered.size(), 3u);
  // Keep the last name at each of the three addresses.
  std::vector<int> choices;
  for (size_t k = 0; k < offered.size(); ++k) choices.push_back(offered.NameCount(k) - 1);
  const std::string lastOfEach = offered.Names(0).back();
  const std::string lastOfSecond = offered.Names(1).back();

  // The edit: 00100 is offered the same names, 00200 another name beside the chosen one, and
  // 00300 none of its names but a new pair.
  session.LoadList(Line("P", "00100") + Line("Q", "00100") + Line("R", "00200") +
                       Line("S", "00200") + Line("V", "00200") + Line("W", "00300") +
                       Line("X", "00300"),
                   "c.a");
  session.SetChoices(choices);
  const TSessionBuild built = session.Build(kHP48Header);
  ASSERT_EQ(built.shared.size(), 3u);
  EXPECT_EQ(built.shared.Names(0), offered.Names(0));
  EXPECT_EQ(KeptName(built.shared, 0), lastOfEach);
  EXPECT_EQ(KeptName(built.shared, 1), lastOfSecond);
  EXPECT_EQ(built.shared.Chosen(2), built.shared.RulePick(2)) << "settled by the rule";
  EXPECT_EQ(built.shared.RulePick(2), 0);

  // The choices file keeps what the build kept, and a build with it makes the same table.
  const std::string prefer = session.ChoicesFile({});
  TSession again;
  again.LoadList(Line("P", "00100") + Line("Q", "00100") + Line("R", "00200") + Line("S", "00200") +
                     Line("V", "00200") + Line("W", "00300") + Line("X", "00300"),
                 "c.a");
  again.SetPreferences(prefer, "c.choices");
  EXPECT_EQ(again.Build(kHP48Header).tableFile, built.tableFile);
  EXPECT_TRUE(again.UnmatchedPreferences().empty());

  // Choices out of range count for nothing; the next SetChoices replaces them all.
  session.SetChoices({-1, 99});
  const TSessionBuild ruled = session.Build(kHP48Header);
  for (size_t k = 0; k < ruled.shared.size(); ++k) {
    EXPECT_EQ(ruled.shared.Chosen(k), ruled.shared.RulePick(k)) << k;
  }
}

TEST(SessionBuild, NamesEveryBadLineAndAsksNothing) {
  TSession session;
  session.LoadList("x\r\n" + Line("A", "00100") + Line("B", "00100") + Line("C", "XYZ") +
                       Line("D", "1000000") + Line("E", "#G"),
                   "bad.a");
  session.SetRule({TPick::kFirst, true});
  TAskingView view;
  const TSessionBuild built = session.Build(kHP48Header, &view);
  EXPECT_FALSE(built.ok());
  EXPECT_TRUE(built.tableFile.empty());
  EXPECT_TRUE(view.asked.empty());
  EXPECT_EQ(view.summaries, 0);
  std::vector<std::string> texts;
  for (const TReportedLine& f : built.badLines) texts.push_back(f.Text());
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "bad.a:4: XYZ is Not an hex value");
  EXPECT_EQ(texts[1].rfind("bad.a:5: D at 1000000: ", 0), 0u) << texts[1];
  EXPECT_EQ(texts[2], "bad.a:6: #G is Not an hex value");
  // Only the line that reads but does not fit can be left out.
  EXPECT_FALSE(built.badLines[0].outOfRange);
  EXPECT_TRUE(built.badLines[1].outOfRange);
  EXPECT_FALSE(built.badLines[2].outOfRange);
  EXPECT_TRUE(built.shared.empty());
  EXPECT_EQ(session.ChoicesFile({}), "") << "no shared address to choose at";
  EXPECT_TRUE(session.SlotAddresses().empty());
}

TEST(SessionBuild, ErrorsOfTheWholeBuildAndOfThePreferenceFile) {
  TSession session;
  session.LoadList("; no entry\r\n", "empty.a");
  EXPECT_EQ(ErrorOf([&] { session.Build(kHP48Header); }), ErrorOf([] {
              TRecordingView view;
              DirectBuild({}, view);
            }));

  // Every line left out: the build says so, not that the list is empty.
  static const struct {
    std::string list;
    std::string error;
  } kLeftOut[] = {
      {Line("A", "1000000"), "the one line was left out: there is no entry to put in a table"},
      {Line("A", "1000000") + Line("B", "FFFFFFFF") + Line("C", "123456"),
       "all 3 lines were left out: there is no entry to put in a table"},
  };
  for (const auto& c : kLeftOut) {
    session.LoadList(c.list, "out.a");
    session.LeaveOutOutOfRange();
    EXPECT_EQ(ErrorOf([&] { session.Build(kHP48Header); }), c.error) << c.list;
  }
  // One line kept is a list to build.
  session.LoadList(Line("A", "1000000") + Line("B", "00100"), "out.a");
  session.LeaveOutOutOfRange();
  EXPECT_TRUE(session.Build(kHP48Header).ok());

  // A refused preference file names itself and its line, and the one in use stays.
  session.LoadList(Line("A", "00100") + Line("B", "00100"), "p.a");
  session.SetPreferences("B\r\n", "good.prefer");
  EXPECT_EQ(ErrorOf([&] { session.SetPreferences("A\r\n=B EQU #QQ\r\n", "bad.prefer"); }),
            "bad.prefer:2: QQ is Not an hex value");
  TSharedAddresses offered;
  const auto kept = [&] {
    offered = session.Build(kHP48Header).shared;
    EXPECT_EQ(offered.size(), 1u);
    return KeptName(offered, 0);
  };
  EXPECT_EQ(kept(), "B");
  session.ClearPreferences();
  const std::string byRule = kept();
  EXPECT_EQ(byRule, offered.Names(0).front());
}

TEST(SessionPreferences, WarnsOfTheLinesThatMatchNoEntry) {
  TSession session;
  session.LoadList(Line("A", "00100") + Line("B", "00100"), "w.a");
  session.SetPreferences("B\r\nNOPE\r\n", "w.prefer");
  session.Build(kHP48Header);
  const std::vector<TPreferenceFault> unmatched = session.UnmatchedPreferences();
  ASSERT_EQ(unmatched.size(), 1u);
  EXPECT_EQ(unmatched[0].fileLine, 2);
  EXPECT_NE(unmatched[0].reason.find("w.a"), std::string::npos) << unmatched[0].reason;
}

TEST(ChartColors, SystemColoursTakeTheClassicDesktopsColours) {
  EXPECT_EQ(ClassicColorOf(ColorTable[2]).red, 128);
  EXPECT_EQ(ClassicColorOf(ColorTable[16]).blue, 255);
  // Length 18 is system colour 1, the desktop background: teal.
  const TRgb desktop = ClassicColorOf(ColorTable[18]);
  EXPECT_EQ((std::vector<int>{desktop.red, desktop.green, desktop.blue}),
            (std::vector<int>{0, 128, 128}));
}

}  // namespace
}  // namespace ept
