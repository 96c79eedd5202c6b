#include "io/file_readers.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "io/file_io.h"
#include "model/entry_list_text.h"
#include "model/exception.h"
#include "model/opened_file.h"
#include "table/build.h"
#include "table/session.h"
#include "table/symbol_file.h"
#include "tests/support/conformance_cases.h"
#include "tests/support/error_of.h"
#include "tests/support/temp_dir.h"

namespace ept {
namespace {

// The text in pieces as a read hands them over, and what the list keeps of it.
std::string Collect(const std::vector<std::string>& pieces, bool& ended) {
  TListText text("l.a");
  ended = false;
  for (const std::string& piece : pieces) {
    if (!text.Take(piece)) {
      ended = true;
      break;
    }
  }
  return text.bytes();
}

TEST(FileReadersTest, AListEndsAtItsFirstNul) {
  const struct {
    std::vector<std::string> pieces;
    std::string kept;
    bool ended;
  } cases[] = {
      {{"=A X #1\n", "=B X #2\n"}, "=A X #1\n=B X #2\n", false},
      // After the NUL the bytes are kept, unread, until they fill the sample that tells what
      // the file is.
      {{"=A X #1\n=B", std::string("\0=C X #3\n", 9), "=D X #4\n"},
       std::string("=A X #1\n=B\0=C X #3\n=D X #4\n", 27),
       false},
      {{std::string("\0", 1), "=A X #1\n"}, std::string("\0=A X #1\n", 9), false},
      {{"=A X #1\n", std::string("x\0y", 3)}, std::string("=A X #1\nx\0y", 11), false},
      {{"=A X #1\n", std::string("\0", 1) + std::string(kOpenedSampleBytes, 'z'), "more"},
       "=A X #1\n" + std::string("\0", 1) + std::string(kOpenedSampleBytes - 9, 'z'),
       true},
  };
  for (const auto& c : cases) {
    bool ended = false;
    EXPECT_EQ(Collect(c.pieces, ended), c.kept);
    EXPECT_EQ(ended, c.ended);
  }
  // A line after the NUL is no entry line: the sample of a full list past it is no fault.
  bool ended = false;
  EXPECT_NO_THROW(Collect({std::string(1, '\0') + std::string(kOpenedSampleBytes, '=')}, ended));
}

TEST(FileReadersTest, AListWithMoreEntryLinesThanATableHoldsIsRefusedByName) {
  // The count is the core's (TEntryLineLimit); the reader names the file.
  std::string text;
  for (std::int64_t i = 0; i < kMaxTableEntries; ++i) text += "=\r\n";
  bool ended = false;
  EXPECT_EQ(Collect({text.substr(0, 7), text.substr(7)}, ended), text);
  EXPECT_EQ(ErrorOf([&] {
              Collect({text, "x\n=A"}, ended);
            }),
            "l.a: " + TooManyEntriesText(kMaxTableEntries + 1));
}

TEST(FileReadersTest, ATableFileLongerThanTheLongestTableIsRefused) {
  TBoundedFileBytes text("t.hp");
  EXPECT_TRUE(text.Take(std::string(kMaxTableFileBytes - 1, 'x')));
  EXPECT_TRUE(text.Take("x"));
  EXPECT_EQ(text.bytes().size(), static_cast<size_t>(kMaxTableFileBytes));
  EXPECT_EQ(ErrorOf([&] { text.Take("x"); }),
            "t.hp: the file is longer than 524296 bytes, the longest an entry point table file "
            "can be");
}

// The first bytes tell a table from a list: a table keeps its NUL bytes and the table's limit,
// a list ends at its NUL, and a file shorter than a header is a list.
TEST(FileReadersTest, AListOrATableIsReadAsItsFirstBytesSay) {
  const std::string table = std::string("HPHP49-X") + std::string("\0\x12\0", 3);
  const struct {
    std::vector<std::string> pieces;
    std::string kept;
  } cases[] = {
      {{table}, table},
      {{"HPHP", "49-X", std::string("\0\x12\0", 3)}, table},
      {{std::string("=A X #1\n\0=B", 11)}, std::string("=A X #1\n\0=B", 11)},
      {{"=A", std::string("\0", 1)}, std::string("=A\0", 3)},
      {{"=A"}, "=A"},
      {{"HPHP47-X", std::string("\0z", 2)}, std::string("HPHP47-X\0z", 10)},
      // A symbol file is binary: its NUL bytes end no text.
      {{"Satu", "rn3", std::string("\0\1\0\0", 4)}, std::string("Saturn3\0\1\0\0", 11)},
      {{"Saturn3"}, "Saturn3"},
  };
  for (const auto& c : cases) {
    TListOrTableText text("f");
    for (const std::string& piece : c.pieces) {
      if (!text.Take(piece)) break;
    }
    EXPECT_EQ(text.bytes(), c.kept);
  }
  // Each kind keeps its own limit: a symbol file longer than any table is read whole, to the
  // last byte its own limit allows.
  TListOrTableText longSymbols("s.o");
  EXPECT_TRUE(longSymbols.Take("Saturn3"));
  EXPECT_TRUE(longSymbols.Take(std::string(kMaxSymbolFileBytes - 7, '\0')));
  EXPECT_EQ(longSymbols.bytes().size(), static_cast<size_t>(kMaxSymbolFileBytes));
  TListOrTableText tooLongSymbols("s.o");
  tooLongSymbols.Take("Saturn3");
  EXPECT_EQ(ErrorOf([&] { tooLongSymbols.Take(std::string(kMaxSymbolFileBytes, '\0')); }),
            "s.o: the file is longer than 16776960 bytes, the longest a Saturn3 symbol file can "
            "be");
  TListOrTableText tooLong("t.hp");
  tooLong.Take(kHP48Header);
  EXPECT_EQ(ErrorOf([&] { tooLong.Take(std::string(kMaxTableFileBytes, '\0')); }),
            "t.hp: the file is longer than 524296 bytes, the longest an entry point table file "
            "can be");
}

// A device without end is read no further than the limits: the list ends at the first NUL,
// the table file is refused once past the longest table.
TEST(FileReadersTest, ADeviceWithoutEndIsReadOnlyAsFarAsTheLimits) {
  EXPECT_EQ(ReadListFile("/dev/zero"), std::string(kOpenedSampleBytes, '\0'));
  EXPECT_EQ(ErrorOf([] { ReadTableFileBytes("/dev/zero"); }),
            "/dev/zero: the file is longer than 524296 bytes, the longest an entry point table "
            "file can be");
  std::istringstream endless(std::string(kMaxTableFileBytes + 1, '\0'));
  EXPECT_EQ(ReadListStream(endless, "standard input"), std::string(kOpenedSampleBytes, '\0'));
  std::istringstream tooLong(std::string(kMaxTableFileBytes + 1, 'x'));
  EXPECT_EQ(ErrorOf([&] { ReadTableStream(tooLong, "standard input"); }),
            "standard input: the file is longer than 524296 bytes, the longest an entry point "
            "table file can be");
}

TEST(FileReadersTest, TheFileReadersGiveWhatTheFileHolds) {
  TTempDir temp("ept_file_readers");
  const std::string list = temp.Path("l.a");
  WriteFileReplacing(list, std::string("=A X #1\r\n=B X #2\0=C", 19));
  EXPECT_EQ(ReadListFile(list), std::string("=A X #1\r\n=B X #2\0=C", 19));
  EXPECT_EQ(ReadTableFileBytes(list), std::string("=A X #1\r\n=B X #2\0=C", 19));
  std::istringstream in("=A X #1\n");
  EXPECT_EQ(ReadListStream(in, "standard input"), "=A X #1\n");
  EXPECT_EQ(ErrorOf([&] { ReadListFile(temp.Path("none.a")); }),
            "Cannot open file " + temp.Path("none.a") + ": No such file or directory");
}

// The command line and the window read a file opened as a list through the reader of a list or
// a table, which stops early at a list longer than any table and at the NUL that ends a list's
// text; the page hands the session the whole file. The session answers both alike, in the words
// of the conformance cases (table/opened_files_test.cc).
TEST(FileReadersTest, TheListReaderGivesTheSessionWhatTheWholeFileGives) {
  const std::vector<TConformanceCase> cases = ReadConformanceCases(EPT_CONFORMANCE_CASES);
  ASSERT_FALSE(cases.empty());
  for (const TConformanceCase& c : cases) {
    SCOPED_TRACE(c.file);
    TSession whole;
    const TOpenedFile wholeFile = whole.LoadList(c.bytes, c.file);
    std::istringstream in(c.bytes);
    std::string read;
    try {
      read = ReadListOrTableStream(in, c.file);
    } catch (const Exception& e) {
      EXPECT_TRUE(wholeFile.Refused());
      EXPECT_EQ(std::string(e.what()), c.file + ": " + wholeFile.text);
      continue;
    }
    TSession session;
    const TOpenedFile readFile = session.LoadList(read, c.file);
    EXPECT_EQ(readFile.kind, wholeFile.kind);
    EXPECT_EQ(readFile.text, wholeFile.text);
    EXPECT_EQ(session.ListText(), whole.ListText());
    EXPECT_EQ(session.ListByteOrderMark(), whole.ListByteOrderMark());
    EXPECT_EQ(session.FileLines(), whole.FileLines());
  }
}

}  // namespace
}  // namespace ept
