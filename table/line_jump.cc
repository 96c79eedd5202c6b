#include "table/line_jump.h"

#include <charconv>
#include <optional>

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

}  // namespace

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

}  // namespace ept
