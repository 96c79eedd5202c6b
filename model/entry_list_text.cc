#include "model/entry_list_text.h"

#include <cstring>
#include <utility>

namespace ept {

std::vector<std::string> SplitFileLines(std::string_view bytes) {
  const size_t nul = bytes.find('\0');
  if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);

  std::vector<std::string> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.emplace_back(bytes.substr(start, i - start));
    i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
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
  const char* nul = static_cast<const char*>(std::memchr(bytes.data(), '\0', bytes.size()));
  if (nul != nullptr) bytes = bytes.substr(0, static_cast<size_t>(nul - bytes.data()));

  EntryLineViews kept;
  // A line a 25 bytes or more, as the lists are: reserved once rather than grown.
  kept.lines.reserve(bytes.size() / 25 + 1);
  kept.fileLineNumbers.reserve(bytes.size() / 25 + 1);
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  // The next CR and LF at or after p (end when there is none), each searched for again only
  // once p has passed it.
  const auto find = [end](const char* from, char c) {
    const void* hit = std::memchr(from, c, static_cast<size_t>(end - from));
    return hit == nullptr ? end : static_cast<const char*>(hit);
  };
  const char* cr = find(p, '\r');
  const char* lf = find(p, '\n');
  int lineNumber = 0;
  while (p < end) {
    if (cr < p) cr = find(p, '\r');
    if (lf < p) lf = find(p, '\n');
    const char* lineEnd = cr < lf ? cr : lf;
    ++lineNumber;
    if (lineEnd > p && *p == '=') {
      kept.lines.emplace_back(p, static_cast<size_t>(lineEnd - p));
      kept.fileLineNumbers.push_back(lineNumber);
    }
    if (lineEnd == end) break;
    p = lineEnd + (*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n' ? 2 : 1);
  }
  return kept;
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
