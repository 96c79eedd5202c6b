#include "table/list_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "model/entry_list_text.h"
#include "model/number_format.h"
#include "model/tentry.h"
#include "table/symbol_file.h"
#include "table/table_export.h"
#include "table/table_reader.h"
#include "tests/support/built_table.h"
#include "tests/support/entry_of_line.h"
#include "tests/support/error_of.h"
#include "tests/support/list_generator.h"

namespace ept {
namespace {

// The lines of `text`, each with its line end: "\n" becomes `lineEnd`.
std::string WithLineEnds(std::string_view text, std::string_view lineEnd) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      out += lineEnd;
    } else {
      out += c;
    }
  }
  return out;
}

std::string NotesText(const TImportResult& result) {
  std::string text;
  for (const TImportNote& note : result.notes) {
    text +=
        std::to_string(note.fileLine) + (note.leftOut ? " out: " : " kept: ") + note.reason + "\n";
  }
  return text;
}

// A table of the public databases' kind: comments, a ROM entry, a name in a repeated address,
// a 6-digit pointer that collides with a real address, a repeated name at two addresses.
constexpr char kTable[] =
    "# HP48G ROM rev R symbols\n"
    "# ADDR\tNAME\tFLAGS\tSTACK\n"
    "00001\tAnn_RAD.b\tRAM\n"
    "03188\tDUP\t\t( ob -> ob ob )\n"
    "0000B1\t~DoMsgBox\n"
    "\n"
    "01E0E8\t~INTEMPOB?\n"
    "1E0E8\txCENTR\n"
    "2a2b4\t%0\n"
    "03188\tDUP\n"
    "3223\tSWAP\n"
    "00125\t^CARET\n"
    "   \t\n";

TEST(ImportTsv, SkipsAByteOrderMarkAndKeepsTheFirstRow) {
  const std::string bytes = std::string(kUtf8ByteOrderMark) + "03188\tDUP\n03223\tSWAP\n";
  for (const TImportFormat format : {TImportFormat::kAuto, TImportFormat::kTsv}) {
    const TImportResult result = ImportEntryList(bytes, format);
    EXPECT_TRUE(result.byteOrderMark);
    EXPECT_EQ(result.list, "=DUP EQU #03188\r\n=SWAP EQU #03223\r\n");
    EXPECT_EQ(NotesText(result), "");
  }
  const TImportResult list =
      ImportEntryList(std::string(kUtf8ByteOrderMark) + "=DUP EQU #03188\n", TImportFormat::kAuto);
  EXPECT_TRUE(list.byteOrderMark);
  EXPECT_EQ(list.list, "=DUP EQU #03188\r\n");
  EXPECT_FALSE(ImportEntryList("03188\tDUP\n", TImportFormat::kTsv).byteOrderMark);
}

TEST(ImportTsv, CountsThePointersItKeepsAndSaysHowABuildReadsThem) {
  const TImportResult kept = ImportEntryList(kTable, TImportFormat::kTsv, true);
  EXPECT_EQ(kept.pointersKept, 2);
  EXPECT_EQ(kept.pointersLeftOut, 0);
  EXPECT_NE(ImportSummaryText(kept).find(", 2 pointers (values of 6 digits or more) kept: a build "
                                         "reads each as the 5-nibble address of its value"),
            std::string::npos)
      << ImportSummaryText(kept);
  const TImportResult left = ImportEntryList(kTable, TImportFormat::kTsv);
  EXPECT_EQ(left.pointersKept, 0);
  EXPECT_EQ(ImportSummaryText(left).find("kept"), std::string::npos);
}

// The messages quote what the file holds, but neither an empty field nor a megabyte of it.
TEST(ImportTsv, NamesAnEmptyAddressAndCutsALongName) {
  const std::string longName(1 << 20, 'N');
  const TImportResult result =
      ImportEntryList("\tNONAME\n03188\t" + longName + "\n0G\tBAD\n", TImportFormat::kTsv);
  EXPECT_EQ(NotesText(result),
            "1 out: the line has no address before its first tab\n"
            "2 kept: the name " +
                std::string(kQuotedBytes, 'N') +
                "... (1048576 bytes) is 1048576 bytes long; a table keeps its "
                "first 33\n"
                "3 out: the address 0G is not hexadecimal\n");
}

// A symbol file reads back as a list, in file order, pointers left out or kept as the
// tab-separated reader keeps them, names no list line can carry left out.
TEST(ImportSymbols, ReadsASymbolFileBackAsAList) {
  std::string file =
      WriteSymbolFile(
          {{"DUP", 0x03188}, {"^CARET", 0x125}, {"~PTR", 0x1170F2}, {"NULX", 5}, {"SWAP", 0x03223}})
          .bytes;
  // The writer carries no control byte; another writer might: the 4th record's name.
  file[256 + 4 + 3 * 42 + 3] = '\x01';
  EXPECT_EQ(RecogniseImportFormat(file), TImportFormat::kSymbols);
  const TImportResult result = ImportEntryList(file, TImportFormat::kAuto);
  EXPECT_EQ(result.format, TImportFormat::kSymbols);
  EXPECT_EQ(result.list, "=DUP EQU #03188\r\n=^CARET EQU #12005\r\n=SWAP EQU #03223\r\n");
  EXPECT_EQ(result.fileLines, (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(result.pointersLeftOut, 1);
  EXPECT_EQ(NotesText(result),
            "4 out: symbol 4: the name NUL\x01 holds the byte 1, a blank, which no entry point "
            "list line can carry\n");
  EXPECT_EQ(ImportSummaryText(result),
            "converted from a debugger symbol file: 3 entries, 1 pointer (values of 6 digits or "
            "more) left out, 1 line left out");
  const TImportResult kept = ImportEntryList(file, TImportFormat::kAuto, true);
  EXPECT_EQ(kept.pointersKept, 1);
  EXPECT_NE(kept.list.find("=~PTR EQU #1170F2\r\n"), std::string::npos) << kept.list;
  EXPECT_EQ(ErrorOf([&] { ImportEntryList(file.substr(0, 300), TImportFormat::kAuto); }),
            "the header gives 2 pages of 256 bytes, but the file holds 300 bytes");
}

// symbols then import gives every entry of the list that a symbol can carry.
TEST(ImportSymbols, RoundTripsTheEntriesOfGeneratedLists) {
  for (const std::uint32_t seed : {1u, 2u, 3u}) {
    TListShape shape;
    shape.entries = 2000;
    shape.seed = seed;
    shape.caretNames = true;
    shape.anyNameBytes = true;
    shape.extremeAddresses = true;
    shape.duplicatePercent = 5;
    const TBuiltTable built(GenerateEntryLines(shape));
    const TEntryTable table = ReadEntryTable(built.file);
    const TSymbolFile file = WriteSymbolFile(SymbolsOfTable(table));
    const TImportResult back = ImportEntryList(file.bytes, TImportFormat::kAuto);
    std::multiset<std::pair<std::string, std::int32_t>> want;
    for (const TTableRecord& record : table.records) {
      if (!record.name.empty()) want.insert({record.name, record.adr});
    }
    std::multiset<std::pair<std::string, std::int32_t>> got;
    for (const std::string& line : SplitPaneLines(back.list)) {
      const Tentry entry = EntryOfLine(line);
      got.insert({entry.name.str(), entry.adr});
    }
    EXPECT_EQ(got, want) << seed;
  }
}

TEST(ImportTsv, WritesTheRomAddressesInFileOrderWithCrLfOrLf) {
  const std::string expected =
      "=Ann_RAD.b EQU #00001\r\n"
      "=DUP EQU #03188\r\n"
      "=xCENTR EQU #1E0E8\r\n"
      "=%0 EQU #2A2B4\r\n"
      "=DUP EQU #03188\r\n"
      "=SWAP EQU #03223\r\n"
      "=^CARET EQU #12005\r\n";
  for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
    const TImportResult result =
        ImportEntryList(WithLineEnds(kTable, lineEnd), TImportFormat::kAuto);
    EXPECT_EQ(result.format, TImportFormat::kTsv);
    EXPECT_TRUE(result.recognised);
    EXPECT_EQ(result.list, expected) << "line end " << int(lineEnd[0]);
    EXPECT_EQ(result.entries, 7);
    EXPECT_EQ(result.pointersLeftOut, 2);
    EXPECT_EQ(result.fileLines, (std::vector<int>{3, 4, 8, 9, 10, 11, 12}));
    EXPECT_EQ(NotesText(result), "");
    EXPECT_EQ(ImportSummaryText(result),
              "converted from a tab-separated table: 7 entries, 2 pointers (values of 6 digits or "
              "more) left out");
  }
}

TEST(ImportTsv, KeepsThePointersAsWrittenOnRequest) {
  const TImportResult result = ImportEntryList(kTable, TImportFormat::kTsv, true);
  EXPECT_FALSE(result.recognised);
  EXPECT_EQ(result.pointersLeftOut, 0);
  const std::vector<std::string> lines = SplitFileLines(result.list);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[2], "=~DoMsgBox EQU #0000B1");
  EXPECT_EQ(lines[3], "=~INTEMPOB? EQU #01E0E8");
  // The pointer reads as the address it collides with: built, they share 1E0E8.
  EXPECT_EQ(EntryOfLine(lines[3]).adr, EntryOfLine(lines[4]).adr);
}

TEST(ImportTsv, LeavesOutTheLinesNoListLineCanCarryAndNamesThem) {
  const TImportResult result = ImportEntryList(
      "03188\tDUP\n"
      "03188 DROP\n"
      "#3244\tDROP\n"
      "zz\tBAD\n"
      "03223\tSW AP\n"
      "03224\t\tno name\n"
      "03225\tCTRL\x01\n"
      "03226\t" +
          std::string(40, 'L') + "\n",
      TImportFormat::kTsv);
  EXPECT_EQ(NotesText(result),
            "2 out: no tab after the address: a line is ADDR<TAB>NAME\n"
            "4 out: the address zz is not hexadecimal\n"
            "5 out: the name SW AP holds the byte 32, a blank, which no entry point list line "
            "can carry\n"
            "6 out: the line has no name\n"
            "7 out: the name CTRL\x01 holds the byte 1, a blank, which no entry point list line "
            "can carry\n"
            "8 kept: the name " +
                std::string(40, 'L') + " is 40 bytes long; a table keeps its first 33\n");
  EXPECT_EQ(result.list, "=DUP EQU #03188\r\n=" + std::string(40, 'L') + " EQU #03226\r\n");
  EXPECT_EQ(result.fileLines, (std::vector<int>{1, 8}));
  EXPECT_EQ(ImportSummaryText(result),
            "converted from a tab-separated table: 2 entries, 0 pointers (values of 6 digits or "
            "more) left out, 5 lines left out");
}

TEST(ImportTsv, CountsInTheSingularForOne) {
  const TImportResult result =
      ImportEntryList("03188\tDUP\n123456\tPTR\nzz\tBAD\n", TImportFormat::kTsv);
  EXPECT_EQ(ImportSummaryText(result),
            "converted from a tab-separated table: 1 entry, 1 pointer (values of 6 digits or "
            "more) left out, 1 line left out");
}

TEST(ImportSasm, NormalisesTheEntryLines) {
  const TImportResult result = ImportEntryList(
      "* a comment\r\n"
      "=DUP\tEQU\t#03188\t; a note\r\n"
      "  =NOT an entry\n"
      "=SWAP  EQU   #03223\n"
      "=BAD EQU #12G45\n"
      "=FOO EQU\n"
      "=DUP EQU #03189\n",
      TImportFormat::kAuto);
  EXPECT_EQ(result.format, TImportFormat::kSasm);
  EXPECT_EQ(result.list, "=DUP EQU #03188\r\n=SWAP EQU #03223\r\n=FOO EQU\r\n=DUP EQU #03189\r\n");
  EXPECT_EQ(result.fileLines, (std::vector<int>{2, 4, 6, 7}));
  EXPECT_EQ(NotesText(result),
            "5 out: 12G45 is Not an hex value\n"
            "6 kept: no address word: the address reads as 0\n");
}

TEST(ImportFormat, IsRecognisedFromTheMajorityOfLines) {
  static const struct {
    const char* bytes;
    TImportFormat format;
  } kCases[] = {
      {"03188\tDUP\n", TImportFormat::kTsv},
      {"=DUP EQU #03188\n", TImportFormat::kSasm},
      {"# =a comment\n03188\tDUP\n03223\tSWAP\n=X EQU #1\n", TImportFormat::kTsv},
      {"=DUP EQU #03188\n* 03188\tDUP in a note\n=SWAP EQU #03223\n", TImportFormat::kSasm},
      {"", TImportFormat::kAuto},
      {"DUP\t03188\n", TImportFormat::kAuto},
  };
  for (const auto& c : kCases) EXPECT_EQ(RecogniseImportFormat(c.bytes), c.format) << c.bytes;
  EXPECT_EQ(ErrorOf([] { ImportEntryList("just words\n", TImportFormat::kAuto); }),
            "the format cannot be told from the content: there are no more lines like \"=NAME "
            "EQU #ADDR\" than like \"ADDR<TAB>NAME\"; give --format sasm or --format tsv");
}

TEST(ImportFormat, NotesThatANulByteEndsTheText) {
  const TImportResult result = ImportEntryList(
      std::string("03188\tDUP\n03223\tSW\0AP\n03244\tDROP\n", 33), TImportFormat::kTsv);
  EXPECT_EQ(result.list, "=DUP EQU #03188\r\n=SW EQU #03223\r\n");
  EXPECT_EQ(NotesText(result), "2 kept: a NUL byte ends the text here: nothing after it is read\n");
}

// Imported, built, dumped and imported again, a table gives its list back: the dump is the same
// lines in name order, and importing the dump changes no byte of it.
TEST(ImportRoundTrip, IsByteStable) {
  for (const std::uint32_t seed : {1u, 2u, 3u}) {
    TListShape shape;
    shape.entries = 3000;
    shape.sharedPercent = 10;
    shape.duplicatePercent = 3;
    shape.caretNames = true;
    shape.seed = seed;
    std::string tsv = "# ADDR\tNAME\n";
    for (const std::string& line : GenerateEntryLines(shape)) {
      const Tentry entry = EntryOfLine(line);
      char digits[8];
      std::snprintf(digits, sizeof digits, "%05X", static_cast<unsigned>(entry.adr));
      tsv += std::string(digits) + "\t" + entry.name.str() + "\tflags\r\n";
    }
    const TImportResult first = ImportEntryList(tsv, TImportFormat::kAuto);
    ASSERT_EQ(first.entries, shape.entries);
    ASSERT_EQ(NotesText(first), "");

    const TBuiltTable built(SplitPaneLines(first.list));
    const std::string dump = EntryListOfTable(ReadEntryTable(built.file));
    const TImportResult again = ImportEntryList(dump, TImportFormat::kAuto);
    EXPECT_EQ(again.format, TImportFormat::kSasm);
    EXPECT_EQ(again.list, dump) << "seed " << seed;

    std::vector<std::string> imported = SplitFileLines(first.list);
    std::vector<std::string> dumped = SplitFileLines(dump);
    std::sort(imported.begin(), imported.end());
    std::sort(dumped.begin(), dumped.end());
    EXPECT_EQ(imported, dumped) << "seed " << seed;
  }
}

}  // namespace
}  // namespace ept
