/*
 * Checks how raw file contents are told apart, with byte strings built in memory instead of files
 * on disk. One table of cases goes through ClassifyListBytes, which also takes a count of entry
 * lines and gives a kind and a text; the other goes through NotATableReason, which gives the
 * reason alone. Both tables draw on the UTF-16 helpers and run in a loop that labels each failure
 * with the case's name. The cases share no changing state, so their order does not matter.
 */
#include "model/opened_file.h"

#include <gtest/gtest.h>

#include <string>

namespace ept {
namespace {

// Widens each char to two bytes, low byte first: "=D" becomes 3D 00 44 00. This is right for ASCII
// text only, and no byte order mark is added, so a case that needs one puts it in front.
std::string Utf16Le(const std::string& text) {
  std::string out;
  // The braces make a string of these two chars; parentheses would ask for c copies of NUL.
  for (const char c : text) out += std::string{c, '\0'};
  return out;
}

std::string Utf16Be(const std::string& text) {
  std::string out;
  for (const char c : text) out += std::string{'\0', c};
  return out;
}

TEST(ClassifyListBytesTest, NamesWhatAFileLooksLikeInsteadOfAList) {
  // Two entry lines, hence the count 2 in the cases that pass this text on as it is.
  const std::string list = "=DUP EQU #03188\r\n=DROP EQU #03244\r\n";
  const std::string noEntry = "no line begins with \"=\"";
  static const struct {
    const char* what;
    std::string bytes;
    // Passed in by the case, not derived from the bytes here. A count above 0 does not make a
    // list: two cases with 1 are still refused.
    std::size_t entryLines;
    TOpenedKind kind;
    std::string reasonStart;  // empty: taken as a list
  } kCases[] = {
      {"a list", list, 2, TOpenedKind::kList, ""},
      {"a list with a NUL after its lines", list + std::string(1, '\0') + "\x01\x02", 2,
       TOpenedKind::kList, ""},
      {"a list with notes above 0x7F", "* \xE9t\xE9\n=DUP EQU #03188 \xA9\n", 1, TOpenedKind::kList,
       ""},
      {"notes only", "* a note\n  =indented\n", 0, TOpenedKind::kNoEntryLine,
       noEntry + ": an entry point list has"},
      {"an empty file", "", 0, TOpenedKind::kEmpty, "the file is empty"},
      {"UTF-16 with its mark", "\xFF\xFE" + Utf16Le(list), 0, TOpenedKind::kUtf16,
       "this looks like UTF-16 text"},
      {"UTF-16 big-endian with its mark", "\xFE\xFF" + Utf16Be(list), 0, TOpenedKind::kUtf16,
       "this looks like UTF-16 text"},
      // Its first NUL ends the text after "=": the filter kept a line.
      {"UTF-16 without a mark", Utf16Le(list), 1, TOpenedKind::kUtf16,
       "this looks like UTF-16 text"},
      {"a table", std::string("HPHP48-X\x2A\x2B", 10) + std::string(40, '\0'), 0,
       TOpenedKind::kTable, noEntry + ": this looks like an entry point table"},
      {"a table with the HP 49 header", std::string("HPHP49-X") + "=x\n", 1, TOpenedKind::kTable,
       noEntry + ": this looks like an entry point table"},
      {"binary",
       std::string("\x7F"
                   "ELF\x02\x01\x01\x00\x00\x00\x00\x00\x03\x00\x3E\x00",
                   16),
       0, TOpenedKind::kBinary, noEntry + ": this looks like a binary file"},
      // What a reader keeps of /dev/zero: its text ends at once, the sample is all NULs.
      {"NUL bytes", std::string(kOpenedSampleBytes, '\0'), 0, TOpenedKind::kBinary,
       noEntry + ": this looks like a binary file"},
  };
  for (const auto& c : kCases) {
    const TOpenedFile opened = ClassifyListBytes(c.bytes, c.entryLines);
    EXPECT_EQ(opened.kind, c.kind) << c.what;
    EXPECT_EQ(opened.Refused(), c.kind != TOpenedKind::kList) << c.what;
    if (c.reasonStart.empty()) {
      EXPECT_EQ(opened.text, "") << c.what;
    } else {
      // Only the start is compared, so the wording after it may change. A text shorter than
      // reasonStart fails the comparison, as substr then returns all of it.
      EXPECT_EQ(opened.text.substr(0, c.reasonStart.size()), c.reasonStart)
          << c.what << ": " << opened.text;
    }
  }
}

TEST(NotATableReasonTest, NamesWhatAFileWithoutATablesHeaderLooksLike) {
  static const struct {
    const char* what;
    // A std::string, since some cases hold NULs; those written as literals with a NUL inside need
    // their length given.
    std::string bytes;
    // Compared whole, unlike reasonStart above; empty where the bytes resemble none of the known
    // forms.
    const char* reason;
  } kCases[] = {
      {"an empty file", "", "the file is empty"},
      {"a list", "* notes\n=DUP EQU #03188\n",
       "this looks like an entry point list, not a table: build a table of it first"},
      {"a list after a CR", "* notes\r=DUP EQU #03188",
       "this looks like an entry point list, not a table: build a table of it first"},
      {"UTF-16 with its mark", "\xFF\xFE" + Utf16Le("=DUP EQU #03188\r\n"),
       "this looks like UTF-16 text, not an entry point table"},
      {"binary", std::string("\x7F\x01\x02\x03\x04\x05\x06\x07", 8),
       "this looks like a binary file, not an entry point table"},
      {"other text", "hello world\n", ""},
      // An "=" after the NUL that ends a list's text makes no entry line.
      {"a line after a NUL", std::string(40, 'x') + std::string("\0\n=DUP", 6), ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(NotATableReason(c.bytes), c.reason) << c.what;
}

}  // namespace
}  // namespace ept
