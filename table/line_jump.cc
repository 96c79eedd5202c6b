#include "table/line_jump.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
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

}  // namespace

std::vector<int> FileLinesAfterEdit(const std::vector<std::string_view>& loadedLines,
                                    const std::vector<int>& loadedFileLines,
                                    const std::vector<std::string_view>& paneLines) {
  const auto fileLine = [&loadedFileLines](size_t i) {
    return i < loadedFileLines.size() ? loadedFileLines[i] : 0;
  };
  std::vector<int> numbers(paneLines.size(), 0);
  const size_t n = loadedLines.size();
  const size_t m = paneLines.size();
  size_t top = 0;
  while (top < n && top < m && SameLine(loadedLines[top], paneLines[top])) {
    numbers[top] = fileLine(top);
    ++top;
  }
  size_t bottom = 0;
  while (bottom < n - top && bottom < m - top &&
         SameLine(loadedLines[n - 1 - bottom], paneLines[m - 1 - bottom])) {
    numbers[m - 1 - bottom] = fileLine(n - 1 - bottom);
    ++bottom;
  }
  if (top + bottom == n || top + bottom == m) return numbers;
  // Between the unchanged runs: the lines that stand once on each side are matched, in order.
  struct TSeen {
    int loaded = 0;
    int pane = 0;
    size_t loadedAt = 0;
  };
  std::unordered_map<std::string_view, TSeen> seen;
  for (size_t i = top; i < n - bottom; ++i) {
    TSeen& s = seen[loadedLines[i]];
    ++s.loaded;
    s.loadedAt = i;
  }
  for (size_t j = top; j < m - bottom; ++j) {
    const auto it = seen.find(paneLines[j]);
    if (it != seen.end()) ++it->second.pane;
  }
  std::vector<std::pair<size_t, size_t>> pairs;
  for (size_t j = top; j < m - bottom; ++j) {
    const auto it = seen.find(paneLines[j]);
    if (it != seen.end() && it->second.loaded == 1 && it->second.pane == 1) {
      pairs.emplace_back(j, it->second.loadedAt);
    }
  }
  for (const auto& [pane, loaded] : LongestIncreasingChain(pairs)) numbers[pane] = fileLine(loaded);
  return numbers;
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
