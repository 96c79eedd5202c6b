#include "model/entry_list_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace ept {
namespace {

using Lines = std::vector<std::string>;

TEST(SplitFileLinesTest, AcceptsEveryLineEnd) {
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF then a lone CR: two line ends
      {"a\r\r\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {std::string("a\nb\0c\nd", 7), {"a", "b"}},
      {std::string("\0a", 2), {}},
      {"\xa0\x8d\xff\t \n", {"\xa0\x8d\xff\t "}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitFileLines(c.bytes), c.lines) << "bytes: " << testing::PrintToString(c.bytes);
  }
}

TEST(KeepEntryLinesTest, KeepsLinesThatBeginWithEqualsAndTheirFileLines) {
  const EntryLines kept = ReadEntryLines(
      "* note\r\n=DUP EQU #03188  sup\t\r\n\r\n =SKIPPED EQU #1\r\n=\r\n=FOO\r\nBAR\r\n=X Y #2");
  EXPECT_EQ(kept.lines, (Lines{"=DUP EQU #03188  sup\t", "=", "=FOO", "=X Y #2"}));
  EXPECT_EQ(kept.fileLineNumbers, (std::vector<int>{2, 5, 6, 8}));
}

TEST(KeepEntryLinesTest, FileWithoutEntryLinesGivesNothing) {
  EXPECT_TRUE(ReadEntryLines("").lines.empty());
  EXPECT_TRUE(ReadEntryLines("* only\nnotes\n").lines.empty());
}

TEST(ScanEntryLinesTest, KeepsTheLinesThatReadEntryLinesKeeps) {
  std::vector<std::string> inputs = {
      "",
      "=A",
      "=A\r\n=B\r\n",
      "=A\r=B\r",
      "=A\n\r=B",
      "=A\r\r\n=B\r",
      "\r\n=\n",
      std::string("=a\n=b\0=c\nd", 11),  // NOLINT(bugprone-string-constructor): a NUL inside
      std::string("\0=a", 3),
      "* note\r\n=DUP EQU #03188  sup\t\r\n\r\n =SKIPPED EQU #1\r\n=\r\n=FOO\r\nBAR\r\n=X Y #2"};
  // Random texts of line ends, "=", NUL and other bytes.
  std::mt19937 random(3);
  for (int k = 0; k < 2000; ++k) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) text += std::string_view("=\r\n\0ab ", 7)[random() % 7];
    inputs.push_back(text);
  }
  for (const std::string& bytes : inputs) {
    const EntryLines copied = ReadEntryLines(bytes);
    const EntryLineViews viewed = ScanEntryLines(bytes);
    EXPECT_EQ(Lines(viewed.lines.begin(), viewed.lines.end()), copied.lines)
        << "bytes: " << testing::PrintToString(bytes);
    EXPECT_EQ(viewed.fileLineNumbers, copied.fileLineNumbers)
        << "bytes: " << testing::PrintToString(bytes);
  }
}

// The count of lines and entry lines is that of the lines cut, for texts of line ends and "="
// at every place of a block, a CR and its LF in two blocks too.
TEST(CountLinesTest, CountsTheLinesThatAreCut) {
  std::mt19937 random(7);
  for (int k = 0; k < 4000; ++k) {
    std::string text;
    // Long ones too, whose counts pass through more than one round of byte counters.
    const int length = static_cast<int>(k % 100 == 0 ? 5000 + random() % 5000 : random() % 70);
    for (int i = 0; i < length; ++i) text += std::string_view("=\r\nab", 5)[random() % 5];
    TLineCount cut;
    ForEachLineOfText(text, 0, [&cut](std::string_view line, int) {
      ++cut.lines;
      if (!line.empty() && line[0] == '=') ++cut.entryLines;
    });
    const TLineCount counted = CountLines(text);
    EXPECT_EQ(counted.lines, cut.lines) << "text: " << testing::PrintToString(text);
    EXPECT_EQ(counted.entryLines, cut.entryLines) << "text: " << testing::PrintToString(text);
  }
}

// Long files are scanned in pieces at once: wherever the pieces are cut (inside a CR LF, in a
// line of a byte order mark's bytes, in one line that fills the file), the lines and their
// numbers are those of one scan.
TEST(ScanEntryLinesTest, ALongFileGivesTheLinesOfOneScan) {
  std::mt19937 random(5);
  const auto text = [&random](size_t size, std::string_view ends, std::string_view bytes) {
    std::string t = random() % 2 == 0 ? std::string(kUtf8ByteOrderMark) : std::string();
    while (t.size() < size) {
      const size_t length = random() % 60;
      t += '=';
      for (size_t i = 0; i < length; ++i) t += bytes[random() % bytes.size()];
      t += ends.empty() ? std::string() : std::string(1, ends[random() % ends.size()]);
    }
    return t;
  };
  std::vector<std::string> inputs;
  for (int k = 0; k < 6; ++k) {
    inputs.push_back(text(300000 + random() % 400000, "\r\n", "=ab \r\n\xEF\xBB\xBF"));
    inputs.push_back(text(300000 + random() % 400000, "\n", "=ab"));
    inputs.push_back(text(300000 + random() % 400000, "\r", "=ab\r"));
  }
  inputs.push_back(text(500000, "", "ab"));  // one line
  inputs.push_back(inputs.front());
  inputs.back()[inputs.back().size() / 2] = '\0';
  for (const std::string& bytes : inputs) {
    const EntryLines copied = ReadEntryLines(bytes);
    const EntryLineViews viewed = ScanEntryLines(bytes);
    ASSERT_EQ(Lines(viewed.lines.begin(), viewed.lines.end()), copied.lines) << bytes.size();
    ASSERT_EQ(viewed.fileLineNumbers, copied.fileLineNumbers) << bytes.size();
    EXPECT_EQ(viewed.fileLineCount, static_cast<int>(SplitFileLines(bytes).size()));
  }
}

TEST(FileLineEndTest, IsTheFirstLineBreaksOrCrLfWhereThereIsNone) {
  static const struct {
    std::string_view bytes;
    std::string_view end;
  } kCases[] = {
      {"=A EQU #1\r\n=B EQU #2\r\n", "\r\n"},
      {"=A EQU #1\n=B EQU #2\n", "\n"},
      {"=A EQU #1\r=B EQU #2\r", "\r"},
      {"=A EQU #1\r", "\r"},      // a lone CR at the very end
      {"=A EQU #1\n\r\n", "\n"},  // mixed: the first one counts
      {"* note\r\n=A EQU #1\n", "\r\n"},
      {"=A EQU #1", "\r\n"},  // no line break
      {"", "\r\n"},
      {std::string_view("=A\0\n", 4), "\r\n"},  // nothing after a NUL is read
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FileLineEnd(c.bytes), c.end)
        << "for " << testing::PrintToString(std::string(c.bytes));
  }
}

// A UTF-8 byte order mark is skipped at the start of the text only, where an editor puts it;
// elsewhere its bytes are bytes of a line.
TEST(ByteOrderMarkTest, IsNoPartOfTheFirstLine) {
  struct Case {
    std::string bytes;
    bool mark;
    Lines kept;
    std::vector<int> fileLines;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF=DUP EQU #03188\r\n=SWAP EQU #03223",
       true,
       {"=DUP EQU #03188", "=SWAP EQU #03223"},
       {1, 2}},
      {"\xEF\xBB\xBF* note\n=DUP EQU #03188\n", true, {"=DUP EQU #03188"}, {2}},
      {"\xEF\xBB\xBF", true, {}, {}},
      {"\xEF\xBB\xBF\xEF\xBB\xBF=DUP", true, {}, {}},
      {"=A\n\xEF\xBB\xBF=B\n", false, {"=A"}, {1}},
      {"=\xEF\xBB\xBF\n", false, {"=\xEF\xBB\xBF"}, {1}},
      {"\xEF\xBB=DUP\n", false, {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartsWithByteOrderMark(c.bytes), c.mark) << testing::PrintToString(c.bytes);
    const EntryLines read = ReadEntryLines(c.bytes);
    EXPECT_EQ(read.lines, c.kept) << testing::PrintToString(c.bytes);
    EXPECT_EQ(read.fileLineNumbers, c.fileLines) << testing::PrintToString(c.bytes);
    const EntryLineViews viewed = ScanEntryLines(c.bytes);
    EXPECT_EQ(Lines(viewed.lines.begin(), viewed.lines.end()), c.kept);
  }
}

// Line ends found a word at a time: every kind of line end at every place of a word and at the
// text's end, amid bytes that differ from CR and LF in one bit or in the high bit.
TEST(SplitFileLinesTest, FindsALineEndAtEveryPlaceOfAWord) {
  const std::string filler = "x\x8d\x8a\x0c\x0e\x0b\x8f\xff\x09\x2d\x2a\x01\x7f\x80 =A";
  const std::string_view ends[] = {"\r\n", "\r", "\n"};
  for (const std::string_view end : ends) {
    for (size_t before = 0; before <= 24; ++before) {
      for (size_t after = 0; after <= 17; ++after) {
        std::string first, second;
        for (size_t i = 0; i < before; ++i) first += filler[i % filler.size()];
        for (size_t i = 0; i < after; ++i) second += filler[(i + 5) % filler.size()];
        const std::string bytes = first + std::string(end) + second;
        Lines lines{first};
        if (!second.empty()) lines.push_back(second);
        EXPECT_EQ(SplitFileLines(bytes), lines) << "bytes: " << testing::PrintToString(bytes);
        // A NUL byte in place of the second line's first byte ends the text there.
        if (!second.empty()) {
          std::string cut = bytes;
          cut[first.size() + end.size()] = '\0';
          EXPECT_EQ(SplitFileLines(cut), Lines{first}) << "bytes: " << testing::PrintToString(cut);
        }
        // The pane's text ends its lines at CR LF alone.
        Lines paneLines{first};
        if (end != "\r\n") paneLines.front() = bytes;
        if (end == "\r\n" && !second.empty()) paneLines.push_back(second);
        EXPECT_EQ(SplitPaneLines(bytes), paneLines) << "text: " << testing::PrintToString(bytes);
      }
    }
  }
}

// The plain-word search, which the page's build uses, and the one a machine may use in its
// place find the same first line end, at every start and length inside a buffer.
TEST(FindLineBreakTest, WordsAndBlocksFindTheFirstLineEnd) {
  std::string buffer(80, 'a');
  for (size_t i = 0; i < buffer.size(); ++i)
    buffer[i] = static_cast<char>("a\x8d\x0e\x8a\xff"[i % 5]);
  for (const char mark : {'\r', '\n'}) {
    for (size_t at = 0; at < 40; ++at) {
      std::string bytes = buffer;
      bytes[at] = mark;
      bytes[at + 23] = mark == '\r' ? '\n' : '\r';
      for (size_t from = 0; from < 10; ++from) {
        for (size_t size = 0; from + size <= 64; ++size) {
          const char* p = bytes.data() + from;
          const char* end = p + size;
          const char* first = end;
          for (const char* q = p; q < end; ++q) {
            if (*q == '\r' || *q == '\n') {
              first = q;
              break;
            }
          }
          ASSERT_EQ(line_scan::FindLineBreakInWords(p, end), first)
              << "at " << at << " from " << from << " size " << size;
          ASSERT_EQ(FindLineBreak(p, end), first)
              << "at " << at << " from " << from << " size " << size;
          ASSERT_EQ(FindByte(p, end, mark), std::find(p, end, mark))
              << "at " << at << " from " << from << " size " << size;
        }
      }
    }
  }
}

TEST(SameBytesTest, CountsEveryByteOfEveryLength) {
  const std::string line = "=SAME\x8d\xff ADDR12 note of a line, one byte longer each time";
  for (size_t size = 0; size <= 40; ++size) {
    const std::string a = line.substr(0, size);
    EXPECT_EQ(line_scan::SamePrefix(a, std::string(a)), size);
    EXPECT_EQ(line_scan::SameSuffix(a, std::string(a)), size);
    const std::string longer = line.substr(0, size + 1);
    EXPECT_EQ(line_scan::SamePrefix(a, longer), size);
    EXPECT_EQ(line_scan::SamePrefix(longer, a), size);
    // Up to their ends, a and the same bytes with one more at the front are all alike.
    const std::string before = "#" + a;
    EXPECT_EQ(line_scan::SameSuffix(a, before), size);
    EXPECT_EQ(line_scan::SameSuffix(before, a), size);
    for (size_t at = 0; at < size; ++at) {
      std::string b = a;
      b[at] = static_cast<char>(b[at] ^ 0x01);
      EXPECT_EQ(line_scan::SamePrefix(a, b), at) << "size " << size << " at " << at;
      EXPECT_EQ(line_scan::SameSuffix(a, b), size - at - 1) << "size " << size << " at " << at;
    }
  }
}

TEST(JoinLinesTest, EndsEveryLineWithCrLf) {
  EXPECT_EQ(JoinLines(std::vector<std::string>{}), "");
  EXPECT_EQ(JoinLines(std::vector<std::string>{"=A", "", "=B"}), "=A\r\n\r\n=B\r\n");
  EXPECT_EQ(JoinLines(std::vector<std::string_view>{}), "");
  EXPECT_EQ(JoinLines(std::vector<std::string_view>{"=A", "", "=B"}), "=A\r\n\r\n=B\r\n");
}

TEST(SplitPaneLinesTest, LastEmptyLineDoesNotCount) {
  const struct {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"=A", {"=A"}},
      {"=A\r\n", {"=A"}},
      {"=A\r\n\r\n", {"=A", ""}},
      {"=A\r\n\r\n=B", {"=A", "", "=B"}},
      {"=A\nB\r\n", {"=A\nB"}},  // only CR LF separates the pane's lines
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitPaneLines(c.text), c.lines) << "text: " << testing::PrintToString(c.text);
  }
}

TEST(EntryListTextTest, LoadedLinesRoundTripThroughThePane) {
  std::string bytes = "=A X #1\r=B\tX #2 note \n* skip\r\n=\xff\x01\x7f X #3";
  const Lines lines = ReadEntryLines(bytes).lines;
  EXPECT_EQ(SplitPaneLines(JoinLines(lines)), lines);
}

}  // namespace
}  // namespace ept
