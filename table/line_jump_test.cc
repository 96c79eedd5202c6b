#include "table/line_jump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ept {
namespace {

std::vector<std::string_view> Views(const std::vector<std::string>& lines) {
  return {lines.begin(), lines.end()};
}

TEST(FileLinesAfterEditTest, ALineKeepsItsFileNumberUntilItIsEdited) {
  // Loaded: A, B, C, D, E from file lines 2, 4, 5, 6, 9.
  const std::vector<std::string> loaded = {"A", "B", "C", "D", "E"};
  const std::vector<int> numbers = {2, 4, 5, 6, 9};
  static const struct {
    const char* edit;
    std::vector<std::string> pane;
    std::vector<int> fileLines;
  } kCases[] = {
      {"none", {"A", "B", "C", "D", "E"}, {2, 4, 5, 6, 9}},
      {"a line added at the top", {"N", "A", "B", "C", "D", "E"}, {0, 2, 4, 5, 6, 9}},
      {"a line added at the end", {"A", "B", "C", "D", "E", "N"}, {2, 4, 5, 6, 9, 0}},
      {"the first line edited", {"a", "B", "C", "D", "E"}, {0, 4, 5, 6, 9}},
      {"a line deleted", {"A", "B", "D", "E"}, {2, 4, 6, 9}},
      {"two edits apart", {"A", "b", "C", "d", "E"}, {2, 0, 5, 0, 9}},
      {"a line moved up", {"A", "D", "B", "C", "E"}, {2, 0, 4, 5, 9}},
      {"a line split in two", {"A", "B1", "B2", "C", "D", "E"}, {2, 0, 0, 5, 6, 9}},
      {"everything replaced", {"x", "y"}, {0, 0}},
      {"all deleted", {}, {}},
      // A text twice in the middle is no one line of the file.
      {"a line copied", {"A", "C", "B", "C", "E"}, {2, 0, 4, 0, 9}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FileLinesAfterEdit(Views(loaded), numbers, Views(c.pane)), c.fileLines) << c.edit;
  }
  // Nothing loaded: every line goes by its pane line.
  EXPECT_EQ(FileLinesAfterEdit({}, {}, Views({"A", "B"})), (std::vector<int>{0, 0}));
}

TEST(JumpToLineTest, ByTheFileOrByThePane) {
  // Pane lines 0..3 hold file lines 2, 4 and 5, then a line typed in the pane.
  const std::vector<int> fileLines = {2, 4, 5, 0};
  const struct {
    const char* typed;
    bool byFile;
    int paneLine;
    const char* status;
  } cases[] = {
      {"4", true, 1, "line 4"},
      {" 2 ", true, 0, "line 2"},
      {"+5", true, 2, "line 5"},
      {"1", true, 0, "line 1 is not in the pane: line 2 shown"},
      {"3", true, 1, "line 3 is not in the pane: line 4 shown"},
      // The typed line has no file line: nothing comes after file line 5.
      {"6", true, -1, "there is no line 6"},
      {"4", false, 3, "line 4"},
      {"5", false, -1, "there is no line 5"},
      {"x", true, -1, "\"x\" is no line number"},
      {" 0", false, -1, "\" 0\" is no line number"},
      {"-2", false, -1, "\"-2\" is no line number"},
      {"2x", false, -1, "\"2x\" is no line number"},
      {"", true, -1, "\"\" is no line number"},
      {"99999999999", false, -1, "\"99999999999\" is no line number"},
  };
  for (const auto& c : cases) {
    const TLineJump jump = JumpToLine(c.typed, c.byFile, fileLines, 4);
    EXPECT_EQ(jump.paneLine, c.paneLine) << c.typed << (c.byFile ? " by file" : " by pane");
    EXPECT_EQ(jump.status, c.status) << c.typed;
  }
}

// Every number up to the last one of the range goes to a line; the one after it does not.
TEST(JumpToLineTest, TheRangeOfNumbersItTakes) {
  const struct {
    std::vector<int> fileLines;
    bool byFile;
    int paneLines;
    int last;
  } cases[] = {
      {{2, 4, 5, 0}, true, 4, 5},
      {{2, 4, 5, 0}, false, 4, 4},
      {{0, 0}, true, 2, 0},
      {{}, false, 1, 1},
  };
  for (const auto& c : cases) {
    const int last = LastJumpLine(c.byFile, c.fileLines, c.paneLines);
    EXPECT_EQ(last, c.last) << c.byFile << " " << c.paneLines;
    for (int n = 1; n <= last; ++n) {
      EXPECT_GE(JumpToLine(std::to_string(n), c.byFile, c.fileLines, c.paneLines).paneLine, 0) << n;
    }
    EXPECT_EQ(JumpToLine(std::to_string(last + 1), c.byFile, c.fileLines, c.paneLines).paneLine,
              -1);
  }
}

}  // namespace
}  // namespace ept
