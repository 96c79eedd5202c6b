#include "table/input_limits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/entry_list_text.h"
#include "table/build.h"

namespace ept {
namespace {

TEST(InputLimitsTest, TheBoundsAreThoseOfTheLargestTable) {
  EXPECT_LT(TableObjectNibbles(kMaxTableEntries, 0), kMaxObjectNibbles);
  EXPECT_GE(TableObjectNibbles(kMaxTableEntries + 1, 0), kMaxObjectNibbles);
  EXPECT_EQ(kMaxTableEntries, 61604);
  EXPECT_EQ(TooManyEntriesText(kMaxTableEntries), "");
  EXPECT_NE(TooManyEntriesText(kMaxTableEntries + 1), "");
  // The longest object, kMaxObjectNibbles - 1 nibbles, packed two a byte behind the header.
  EXPECT_EQ(kMaxTableFileBytes, 524296);
}

// A list of `lines` entry lines, each ending in `end`; every piece holds `perPiece` bytes.
std::vector<std::string> EntryLines(std::int64_t lines, const std::string& end, size_t perPiece) {
  std::string text;
  for (std::int64_t i = 0; i < lines; ++i) text += "=" + end;
  std::vector<std::string> pieces;
  for (size_t at = 0; at < text.size(); at += perPiece) pieces.push_back(text.substr(at, perPiece));
  return pieces;
}

// What the limit says of a text read in `pieces`: the refusal at the first piece past it, or ""
// when all fit.
std::string Refusal(const std::vector<std::string>& pieces) {
  TEntryLineLimit limit;
  for (const std::string& piece : pieces) {
    if (std::string refusal = limit.Take(piece); !refusal.empty()) return refusal;
  }
  return "";
}

TEST(InputLimitsTest, AListWithMoreEntryLinesThanATableHoldsIsRefused) {
  // Line ends of each kind, and pieces that split a line, or a CR LF, anywhere.
  for (const std::string end : {"\n", "\r", "\r\n"}) {
    for (const size_t perPiece : {size_t{1}, size_t{7}, size_t{65536}}) {
      SCOPED_TRACE(testing::Message() << "end " << end.size() << ", pieces of " << perPiece);
      EXPECT_EQ(Refusal(EntryLines(kMaxTableEntries, end, perPiece)), "");
      EXPECT_EQ(Refusal(EntryLines(kMaxTableEntries + 1, end, perPiece)),
                TooManyEntriesText(kMaxTableEntries + 1));
    }
  }
  // The first line after a byte order mark is an entry line as every reader takes it; a mark
  // further on is not.
  std::vector<std::string> marked = EntryLines(kMaxTableEntries + 1, "\n", 65536);
  marked.front().insert(0, kUtf8ByteOrderMark);
  EXPECT_EQ(Refusal(marked), TooManyEntriesText(kMaxTableEntries + 1));
  std::vector<std::string> markedLater = EntryLines(kMaxTableEntries, "\n", 65536);
  markedLater.push_back(std::string(kUtf8ByteOrderMark) + "=A X #1\n");
  EXPECT_EQ(Refusal(markedLater), "");
  // Lines that begin otherwise, and a "=" inside a line, are no entry lines.
  std::string others;
  for (std::int64_t i = 0; i < kMaxTableEntries + 1; ++i) others += " =A X #1\nx=\n\n";
  EXPECT_EQ(Refusal({others}), "");
}

TEST(InputLimitsTest, ATableFileIsKnownByItsFirstEightBytes) {
  const struct {
    const char* head;
    bool table;
  } cases[] = {
      {"HPHP48-X", true},  {"HPHP49-X", true},  {"HPHP48-X\x12\x34", true}, {"HPHP48-", false},
      {"HPHP48-Y", false}, {"hphp48-x", false}, {"=DUP EQU", false},        {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(BeginsAsTableFile(c.head), c.table) << c.head;
}

}  // namespace
}  // namespace ept
