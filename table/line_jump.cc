#include "table/line_jump.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "model/entry_list_text.h"

namespace ept {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// A whole number from 1 up, blanks around it and a "+" before it allowed.
std::optional<int> ReadLineNumber(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < 1) return std::nullopt;
  return value;
}

// The longest chain of `pairs` (pane index, loaded index), taken in increasing pane order,
// whose loaded indexes increase too: patience sorting, O(n log n).
std::vector<std::pair<size_t, size_t>> LongestIncreasingChain(
    const std::vector<std::pair<size_t, size_t>>& pairs) {
  std::vector<size_t> tails;  // index into pairs of the last of each pile
  std::vector<size_t> before(pairs.size(), SIZE_MAX);
  for (size_t i = 0; i < pairs.size(); ++i) {
    const auto pile =
        std::lower_bound(tails.begin(), tails.end(), pairs[i].second,
                         [&pairs](size_t t, size_t loaded) { return pairs[t].second < loaded; });
    if (pile != tails.begin()) before[i] = *(pile - 1);
    if (pile == tails.end()) {
      tails.push_back(i);
    } else {
      *pile = i;
    }
  }
  std::vector<std::pair<size_t, size_t>> chain;
  for (size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = before[i]) {
    chain.push_back(pairs[i]);
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// Whether `text` holds a CR LF at `at`, which ends a pane line there.
bool LineEndAt(std::string_view text, size_t at) {
  return at + 2 <= text.size() && text[at] == '\r' && text[at + 1] == '\n';
}

// The file line of loaded line `loaded`, 0 where the loaded lines have no number for it.
int FileLineOf(const std::vector<int>& loadedFileLines, size_t loaded) {
  return loaded < loadedFileLines.size() ? loadedFileLines[loaded] : 0;
}

// Numbers the pane's lines [paneFirst, paneLast) against the loaded lines [loadedFirst,
// loadedLast) that stand between the unchanged runs: the lines whose text stands once on each
// side are matched, in order; the others keep 0.
void NumberLinesBetween(const std::vector<std::string_view>& loadedLines, size_t loadedFirst,
                        size_t loadedLast, const std::vector<int>& loadedFileLines,
                        const std::vector<std::string_view>& paneLines, size_t paneFirst,
                        size_t paneLast, std::vector<int>& numbers) {
  struct TSeen {
    int loaded = 0;
    int pane = 0;
    size_t loadedAt = 0;
  };
  std::unordered_map<std::string_view, TSeen> seen;
  for (size_t i = loadedFirst; i < loadedLast; ++i) {
    TSeen& s = seen[loadedLines[i]];
    ++s.loaded;
    s.loadedAt = i;
  }
  for (size_t j = paneFirst; j < paneLast; ++j) {
    const auto it = seen.find(paneLines[j]);
    if (it != seen.end()) ++it->second.pane;
  }
  std::vector<std::pair<size_t, size_t>> pairs;
  for (size_t j = paneFirst; j < paneLast; ++j) {
    const auto it = seen.find(paneLines[j]);
    if (it != seen.end() && it->second.loaded == 1 && it->second.pane == 1) {
      pairs.emplace_back(j, it->second.loadedAt);
    }
  }
  for (const auto& [pane, loaded] : LongestIncreasingChain(pairs)) {
    numbers[pane] = FileLineOf(loadedFileLines, loaded);
  }
}

}  // namespace

std::shared_ptr<const std::string> HoldAsPaneText(std::shared_ptr<const std::string> text,
                                                  std::vector<std::string_view>& lines) {
  size_t size = 0;
  bool held = text != nullptr;
  for (const std::string_view line : lines) {
    held = held && line.data() == text->data() + size && LineEndAt(*text, size + line.size());
    size += line.size() + 2;
  }
  if (held && size == text->size()) return text;
  auto made = std::make_shared<const std::string>(JoinLines(lines));
  size_t at = 0;
  for (std::string_view& line : lines) {
    line = std::string_view(*made).substr(at, line.size());
    at += line.size() + 2;
  }
  return made;
}

namespace {

// The loaded lines by their places in the text that holds them as the pane does.
class TLoadedText {
 public:
  TLoadedText(std::string_view text, const std::vector<std::string_view>& lines)
      : text_(text), lines_(lines) {}

  std::string_view Text() const { return text_; }
  size_t Count() const { return lines_.size(); }
  size_t Size(size_t i) const { return lines_[i].size(); }
  // Where line i begins; line Count() "begins" at the text's end.
  size_t Start(size_t i) const {
    return i < lines_.size() ? static_cast<size_t>(lines_[i].data() - text_.data()) : text_.size();
  }
  // The first line from `first` on that begins at `offset` or after it (Count() for none).
  size_t FirstFrom(size_t first, size_t offset) const {
    const auto before = [this, offset](std::string_view line) {
      return static_cast<size_t>(line.data() - text_.data()) < offset;
    };
    const auto from = lines_.begin() + static_cast<std::ptrdiff_t>(first);
    return static_cast<size_t>(std::partition_point(from, lines_.end(), before) - lines_.begin());
  }

 private:
  std::string_view text_;
  const std::vector<std::string_view>& lines_;
};

// The run of unchanged lines at the top: the loaded lines that the pane's text holds from its
// start each with its CR LF, then the last one without it where the text ends there. `at` is
// set to where the pane's line after them begins: the text's end where there is none.
size_t TopRun(std::string_view paneText, const TLoadedText& loaded, size_t& at) {
  const size_t same = line_scan::SamePrefix(paneText, loaded.Text());
  size_t top = same == loaded.Text().size() ? loaded.Count() : loaded.FirstFrom(0, same + 1) - 1;
  at = loaded.Start(top);
  if (at != paneText.size() && top < loaded.Count() && same == paneText.size() &&
      paneText.size() - at == loaded.Size(top)) {
    at = paneText.size();
    ++top;
  }
  return top;
}

// The first loaded line of the run of unchanged lines at the bottom, which ends at the pane's
// end and goes up no further than the pane's line that begins at `at` (the first after the run
// at the top, loaded line `top`); Count() for none. Its first line begins at `bottomAt`.
size_t BottomRun(std::string_view paneText, const TLoadedText& loaded, size_t top, size_t at,
                 size_t& bottomAt) {
  const size_t n = loaded.Count();
  if (n <= top) return n;
  // Without the CR LF at the end of each, the texts end with their last lines.
  const std::string_view pane =
      paneText.ends_with("\r\n") ? paneText.substr(0, paneText.size() - 2) : paneText;
  const std::string_view text = loaded.Text().substr(0, loaded.Text().size() - 2);
  const size_t same = line_scan::SameSuffix(pane, text);
  const auto fromEnd = [&](size_t i) { return text.size() - loaded.Start(i); };
  // A loaded line is in the run where the texts are the same from the CR LF before it to their
  // ends, and that CR LF comes after the pane's line `top` begins.
  const size_t room = std::min(same, pane.size() - at);
  size_t first = room >= 2 ? loaded.FirstFrom(top, text.size() - (room - 2)) : n;
  // The one line above those may be in it too: the pane's line `top` itself, or one that
  // follows a CR LF in the pane where loadedText has none, above its first line.
  if (first > top && fromEnd(first - 1) <= same && fromEnd(first - 1) <= pane.size()) {
    const size_t from = pane.size() - fromEnd(first - 1);
    if (from == at || (from >= at + 2 && LineEndAt(paneText, from - 2))) --first;
  }
  if (first < n) bottomAt = pane.size() - fromEnd(first);
  return first;
}

}  // namespace

TPaneLines PaneLinesAfterEdit(std::string_view paneText, std::string_view loadedText,
                              const std::vector<std::string_view>& loadedLines,
                              const std::vector<int>& loadedFileLines) {
  TPaneLines pane;
  if (paneText.empty()) return pane;
  const TLoadedText loaded(loadedText, loadedLines);
  const size_t n = loaded.Count();
  size_t at = 0;
  const size_t top = TopRun(paneText, loaded, at);
  size_t bottomAt = paneText.size();
  const size_t bottom =
      at == paneText.size() ? 0 : n - BottomRun(paneText, loaded, top, at, bottomAt);

  // The lines between the runs: those from `at` up to the first line of the bottom run, which
  // follows a CR LF, or to the end.
  std::vector<std::string_view> between;
  if (bottomAt > at) between = SplitPaneLineViews(paneText.substr(at, bottomAt - at));
  const size_t m = top + between.size() + bottom;
  std::vector<std::string_view>& lines = pane.lines;
  std::vector<int>& numbers = pane.fileLines;
  lines.resize(m);
  numbers.assign(m, 0);
  for (size_t i = 0; i < top; ++i) {
    lines[i] = paneText.substr(loaded.Start(i), loaded.Size(i));
    numbers[i] = FileLineOf(loadedFileLines, i);
  }
  std::copy(between.begin(), between.end(), lines.begin() + static_cast<std::ptrdiff_t>(top));
  for (size_t i = n - bottom; i < n; ++i) {
    const size_t k = i - (n - bottom) + m - bottom;
    lines[k] =
        paneText.substr(bottomAt + loaded.Start(i) - loaded.Start(n - bottom), loaded.Size(i));
    numbers[k] = FileLineOf(loadedFileLines, i);
  }
  if (top + bottom < n && top + bottom < m) {
    NumberLinesBetween(loadedLines, top, n - bottom, loadedFileLines, lines, top, m - bottom,
                       numbers);
  }
  return pane;
}

TLineJump JumpToLine(std::string_view typed, bool byFile, const std::vector<int>& fileLines,
                     int paneLines) {
  const std::optional<int> wanted = ReadLineNumber(typed);
  if (!wanted) return {-1, "\"" + std::string(typed) + "\" is no line number"};
  const std::string asked = std::to_string(*wanted);
  if (!byFile) {
    if (*wanted > paneLines) return {-1, "there is no line " + asked};
    return {*wanted - 1, "line " + asked};
  }
  for (size_t i = 0; i < fileLines.size(); ++i) {
    if (fileLines[i] < *wanted) continue;
    const int paneLine = static_cast<int>(i);
    if (fileLines[i] == *wanted) return {paneLine, "line " + asked};
    return {paneLine, "line " + asked + " is not in the pane: line " +
                          std::to_string(fileLines[i]) + " shown"};
  }
  return {-1, "there is no line " + asked};
}

int LastJumpLine(bool byFile, const std::vector<int>& fileLines, int paneLines) {
  if (!byFile) return paneLines;
  int last = 0;
  for (const int line : fileLines) last = std::max(last, line);
  return last;
}

}  // namespace ept
