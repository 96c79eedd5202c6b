#include "table/line_jump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/entry_list_text.h"

namespace ept {
namespace {

// The pane's text of `lines`, each followed by CR LF.
std::string PaneText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> Strings(const std::vector<std::string_view>& views) {
  return {views.begin(), views.end()};
}

// Loaded lines as a session keeps them to number the pane by: views of one text that holds
// each followed by CR LF.
struct TLoaded {
  explicit TLoaded(const std::vector<std::string>& strings)
      : lines(strings.begin(), strings.end()), text(HoldAsPaneText(nullptr, lines)) {}

  std::vector<std::string_view> lines;
  std::shared_ptr<const std::string> text;
};

TPaneLines AfterEdit(std::string_view pane, const TLoaded& loaded,
                     const std::vector<int>& numbers) {
  return PaneLinesAfterEdit(pane, *loaded.text, loaded.lines, numbers);
}

TEST(HoldAsPaneTextTest, KeepsATextThatHoldsTheLinesAsThePaneDoes) {
  const auto pane = std::make_shared<const std::string>("A\r\n\r\nB\r\n");
  std::vector<std::string_view> lines = SplitPaneLineViews(*pane);
  const std::vector<std::string_view> before = lines;
  EXPECT_EQ(HoldAsPaneText(pane, lines), pane);
  EXPECT_EQ(lines, before);
  EXPECT_EQ(lines[2].data(), pane->data() + 5);

  static const char* const kTexts[] = {"A\nB\n", "A\r\nB", "A\r\nB\r\n\r\n", "xA\r\nB\r\n"};
  for (const char* given : kTexts) {
    const auto text = std::make_shared<const std::string>(given);
    const size_t skip = text->front() == 'x' ? 1 : 0;
    std::vector<std::string_view> views = {std::string_view(*text).substr(skip, 1),
                                           std::string_view(*text).substr(text->find('B'), 1)};
    const std::shared_ptr<const std::string> held = HoldAsPaneText(text, views);
    ASSERT_NE(held, text) << given;
    EXPECT_EQ(*held, "A\r\nB\r\n") << given;
    EXPECT_EQ(views[0].data(), held->data()) << given;
    EXPECT_EQ(views[1].data(), held->data() + 3) << given;
    EXPECT_EQ(Strings(views), (std::vector<std::string>{"A", "B"})) << given;
  }
  std::vector<std::string_view> none;
  EXPECT_EQ(*HoldAsPaneText(nullptr, none), "");
}

TEST(PaneLinesAfterEditTest, ALineKeepsItsFileNumberUntilItIsEdited) {
  // Loaded: A, B, C, D, E from file lines 2, 4, 5, 6, 9.
  const TLoaded loaded({"A", "B", "C", "D", "E"});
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
      {"the last line edited", {"A", "B", "C", "D", "e"}, {2, 4, 5, 6, 0}},
      {"a line deleted", {"A", "B", "D", "E"}, {2, 4, 6, 9}},
      {"two edits apart", {"A", "b", "C", "d", "E"}, {2, 0, 5, 0, 9}},
      {"a line moved up", {"A", "D", "B", "C", "E"}, {2, 0, 4, 5, 9}},
      {"a line split in two", {"A", "B1", "B2", "C", "D", "E"}, {2, 0, 0, 5, 6, 9}},
      {"a line made longer", {"A", "B", "CC", "D", "E"}, {2, 4, 0, 6, 9}},
      {"a line made empty", {"A", "B", "", "D", "E"}, {2, 4, 0, 6, 9}},
      {"everything replaced", {"x", "y"}, {0, 0}},
      // A text twice in the middle is no one line of the file.
      {"a line copied", {"A", "C", "B", "C", "E"}, {2, 0, 4, 0, 9}},
      {"the top line copied to the end", {"A", "B", "C", "D", "E", "A"}, {2, 4, 5, 6, 9, 0}},
  };
  for (const auto& c : kCases) {
    const std::string text = PaneText(c.pane);
    const TPaneLines pane = AfterEdit(text, loaded, numbers);
    EXPECT_EQ(Strings(pane.lines), c.pane) << c.edit;
    EXPECT_EQ(pane.fileLines, c.fileLines) << c.edit;
  }
  // Nothing loaded: every line goes by its pane line.
  EXPECT_EQ(PaneLinesAfterEdit("A\r\nB\r\n", "", {}, {}).fileLines, (std::vector<int>{0, 0}));
}

// The pane's text is cut as SplitPaneLineViews cuts it, where the loaded lines stand in it and
// where they do not: a last line with or without its CR LF, empty lines, a CR or an LF alone.
TEST(PaneLinesAfterEditTest, CutsTheTextAsThePaneDoes) {
  const TLoaded loaded({"A", "", "B\r", "\nC", "D"});
  const std::vector<int> numbers = {1, 2, 3, 4, 5};
  static const struct {
    const char* text;
    std::vector<int> fileLines;
  } kCases[] = {
      {"", {}},
      {"\r\n", {2}},
      {"A\r\n\r\nB\r\r\n\nC\r\nD\r\n", {1, 2, 3, 4, 5}},
      {"A\r\n\r\nB\r\r\n\nC\r\nD", {1, 2, 3, 4, 5}},
      {"A\r\n\r\nB\r\r\n\nC\r\nD\r\n\r\n", {1, 2, 3, 4, 5, 0}},
      {"A\r\n\r\nB\r\r\n\nC\r\nD\r", {1, 2, 3, 4, 0}},
      {"A\r\n\r\nB\r\n\nC\r\nD\r\n", {1, 2, 0, 4, 5}},
      {"A\r\n\r\nB\r\r\nC\r\nD\r\n", {1, 2, 3, 0, 5}},
      {"A\r\nB\r\r\n\nC\r\nD\r\n", {1, 3, 4, 5}},
      {"A\r\n\r\n\r\nB\r\r\n\nC\r\nD\r\n", {1, 2, 0, 3, 4, 5}},
      {"A\r\n\r\nB\r\r\n\nC\r\nD\r\nD\r\n", {1, 2, 3, 4, 5, 0}},
      {"AA\r\n\r\nB\r\r\n\nC\r\nD\r\n", {0, 2, 3, 4, 5}},
      {"A", {1}},
      {"A\r", {0}},
      {"D", {5}},
      {"\r\nD", {2, 5}},
      {"A\r\nD\r\n", {1, 5}},
      {"A\nD\r\n", {0}},
  };
  for (const auto& c : kCases) {
    const TPaneLines pane = AfterEdit(c.text, loaded, numbers);
    EXPECT_EQ(Strings(pane.lines), Strings(SplitPaneLineViews(c.text))) << c.text;
    EXPECT_EQ(pane.fileLines, c.fileLines) << c.text;
  }
}

// Random lists and random edits of them, down to single bytes: the lines are always those
// SplitPaneLineViews cuts, and each number is the one the runs of unchanged lines give, or, for
// the lines between them, the one those lines alone are given.
TEST(PaneLinesAfterEditTest, AgreesWithTheSplitOnRandomEdits) {
  static const char* const kLines[] = {"", "A", "B", "AB", "A\r", "\rB", "A\nB", "\n", "\r"};
  static const char kBytes[] = {'\r', '\n', 'A', 'B'};
  std::mt19937 random(20270103);
  const auto below = [&random](size_t n) {
    return std::uniform_int_distribution<size_t>(0, n - 1)(random);
  };
  for (int trial = 0; trial < 3000; ++trial) {
    std::vector<std::string> loaded(below(8));
    for (std::string& line : loaded) line = kLines[below(std::size(kLines))];
    std::vector<int> numbers(loaded.size());
    for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<int>(2 * i + 1);
    std::vector<std::string> edited = loaded;
    for (size_t edits = below(3); edits > 0; --edits) {
      const size_t at = below(edited.size() + 1);
      const std::string line = kLines[below(std::size(kLines))];
      switch (below(3)) {
        case 0:
          edited.insert(edited.begin() + static_cast<std::ptrdiff_t>(at), line);
          break;
        case 1:
          if (at < edited.size()) edited.erase(edited.begin() + static_cast<std::ptrdiff_t>(at));
          break;
        default:
          if (at < edited.size()) edited[at] = line;
      }
    }
    std::string text = PaneText(edited);
    for (size_t changes = below(3); changes > 0 && !text.empty(); --changes) {
      const size_t at = below(text.size());
      if (below(2) == 0) {
        text.erase(at, 1);
      } else {
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), kBytes[below(4)]);
      }
    }
    const TPaneLines pane = AfterEdit(text, TLoaded(loaded), numbers);
    const std::vector<std::string_view> lines = SplitPaneLineViews(text);
    ASSERT_EQ(Strings(pane.lines), Strings(lines)) << trial;
    for (size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(pane.lines[i].data(), lines[i].data()) << trial;
    }
    // The unchanged runs, line by line.
    const size_t n = loaded.size();
    const size_t m = lines.size();
    size_t top = 0;
    while (top < n && top < m && loaded[top] == lines[top]) ++top;
    size_t bottom = 0;
    while (bottom < n - top && bottom < m - top &&
           loaded[n - 1 - bottom] == lines[m - 1 - bottom]) {
      ++bottom;
    }
    std::vector<int> expected(m, 0);
    for (size_t i = 0; i < top; ++i) expected[i] = numbers[i];
    for (size_t k = 0; k < bottom; ++k) expected[m - 1 - k] = numbers[n - 1 - k];
    // The lines between: their first and last lines differ from the loaded ones, so no run
    // takes any of them there.
    const std::vector<std::string> betweenLoaded(
        loaded.begin() + static_cast<std::ptrdiff_t>(top),
        loaded.end() - static_cast<std::ptrdiff_t>(bottom));
    const std::vector<int> betweenNumbers(numbers.begin() + static_cast<std::ptrdiff_t>(top),
                                          numbers.end() - static_cast<std::ptrdiff_t>(bottom));
    if (top + bottom < m) {
      const std::vector<std::string> between(lines.begin() + static_cast<std::ptrdiff_t>(top),
                                             lines.end() - static_cast<std::ptrdiff_t>(bottom));
      const std::string betweenText = PaneText(between);
      const std::vector<int> given =
          AfterEdit(betweenText, TLoaded(betweenLoaded), betweenNumbers).fileLines;
      std::copy(given.begin(), given.end(), expected.begin() + static_cast<std::ptrdiff_t>(top));
    }
    ASSERT_EQ(pane.fileLines, expected) << trial;
  }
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
