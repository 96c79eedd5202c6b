#include "model/entry_list_text.h"

#include <cstring>
#include <utility>

namespace ept {

std::vector<std::string> SplitFileLines(std::string_view bytes) {
  std::vector<std::string> lines;
  ForEachFileLine(bytes, [&lines](std::string_view line, int) { lines.emplace_back(line); });
  return lines;
}

EntryLines KeepEntryLines(std::vector<std::string> fileLines) {
  EntryLines kept;
  for (size_t i = 0; i < fileLines.size(); ++i) {
    if (fileLines[i].empty() || fileLines[i][0] != '=') continue;
    kept.lines.push_back(std::move(fileLines[i]));
    kept.fileLineNumbers.push_back(static_cast<int>(i) + 1);
  }
  return kept;
}

EntryLines ReadEntryLines(std::string_view bytes) { return KeepEntryLines(SplitFileLines(bytes)); }

EntryLineViews ScanEntryLines(std::string_view bytes) {
  EntryLineViews kept;
  // A line a 25 bytes or more, as the lists are: reserved once rather than grown.
  kept.lines.reserve(bytes.size() / 25 + 1);
  kept.fileLineNumbers.reserve(bytes.size() / 25 + 1);
  ForEachFileLine(bytes, [&kept](std::string_view line, int fileLine) {
    kept.fileLineCount = fileLine;
    if (line.empty() || line[0] != '=') return;
    kept.lines.push_back(line);
    kept.fileLineNumbers.push_back(fileLine);
  });
  return kept;
}

std::string_view FileLineEnd(std::string_view bytes) {
  const size_t at = bytes.find_first_of(std::string_view("\r\n\0", 3));
  if (at == std::string_view::npos || bytes[at] == '\0') return "\r\n";
  if (bytes[at] == '\n') return "\n";
  return at + 1 < bytes.size() && bytes[at + 1] == '\n' ? "\r\n" : "\r";
}

std::string JoinLines(const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::vector<std::string_view> SplitPaneLineViews(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string> SplitPaneLines(std::string_view text) {
  const std::vector<std::string_view> views = SplitPaneLineViews(text);
  return std::vector<std::string>(views.begin(), views.end());
}

}  // namespace ept
