#include "model/list_file_check.h"

#include <gtest/gtest.h>

#include <string>

namespace ept {
namespace {

std::string Utf16Le(const std::string& text) {
  std::string out;
  for (const char c : text) out += std::string{c, '\0'};
  return out;
}

std::string Utf16Be(const std::string& text) {
  std::string out;
  for (const char c : text) out += std::string{'\0', c};
  return out;
}

TEST(NotAListReasonTest, NamesWhatAFileLooksLikeInsteadOfAList) {
  const std::string list = "=DUP EQU #03188\r\n=DROP EQU #03244\r\n";
  const std::string noEntry = "no line begins with \"=\"";
  static const struct {
    const char* what;
    std::string bytes;
    std::size_t entryLines;
    std::string reasonStart;  // empty: taken as a list
  } kCases[] = {
      {"a list", list, 2, ""},
      {"a list with a NUL after its lines", list + std::string(1, '\0') + "\x01\x02", 2, ""},
      {"a list with notes above 0x7F", "* \xE9t\xE9\n=DUP EQU #03188 \xA9\n", 1, ""},
      {"notes only", "* a note\n  =indented\n", 0, noEntry + ": an entry point list has"},
      {"an empty file", "", 0, "the file is empty"},
      {"UTF-16 with its mark", "\xFF\xFE" + Utf16Le(list), 0, "this looks like UTF-16 text"},
      {"UTF-16 big-endian with its mark", "\xFE\xFF" + Utf16Be(list), 0,
       "this looks like UTF-16 text"},
      // Its first NUL ends the text after "=": the filter kept a line.
      {"UTF-16 without a mark", Utf16Le(list), 1, "this looks like UTF-16 text"},
      {"a table", std::string("HPHP48-X\x2A\x2B", 10) + std::string(40, '\0'), 0,
       noEntry + ": this looks like an entry point table"},
      {"a table with the HP 49 header", std::string("HPHP49-X") + "=x\n", 1,
       noEntry + ": this looks like an entry point table"},
      {"binary",
       std::string("\x7F"
                   "ELF\x02\x01\x01\x00\x00\x00\x00\x00\x03\x00\x3E\x00",
                   16),
       0, noEntry + ": this looks like a binary file"},
  };
  for (const auto& c : kCases) {
    const std::string reason = NotAListReason(c.bytes, c.entryLines);
    if (c.reasonStart.empty()) {
      EXPECT_EQ(reason, "") << c.what;
    } else {
      EXPECT_EQ(reason.substr(0, c.reasonStart.size()), c.reasonStart) << c.what << ": " << reason;
    }
  }
}

}  // namespace
}  // namespace ept
