#include "table/line_jump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ept {
namespace {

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

}  // namespace
}  // namespace ept
