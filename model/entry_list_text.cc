#include "model/entry_list_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "model/task_group.h"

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

namespace {

// From this many bytes on (about 8,000 lines of a list) a file is scanned in pieces at once:
// below, handing them over takes longer than the scan. A piece is this long at least.
constexpr size_t kPiecesFrom = size_t{200} * 1024;
constexpr size_t kPieceBytes = size_t{64} * 1024;
constexpr size_t kMostPieces = 8;

// Where the line that holds byte `at` of `text` ends, past its line end: the start of the next
// line, or the end of the text. A CR LF is one line end, also where `at` stands on its LF.
size_t NextLineStart(std::string_view text, size_t at) {
  const char* const end = text.data() + text.size();
  const char* lineEnd = FindLineBreak(text.data() + at, end);
  if (lineEnd == end) return text.size();
  return static_cast<size_t>(PastLineBreak(lineEnd, end) - text.data());
}

// Keeps the entry lines of `text`, whose first line is file line linesBefore + 1.
void ScanText(std::string_view text, int linesBefore, EntryLineViews& kept) {
  // A line a 25 bytes or more, as the lists are: reserved once rather than grown.
  kept.lines.reserve(text.size() / 25 + 1);
  kept.fileLineNumbers.reserve(text.size() / 25 + 1);
  kept.fileLineCount = linesBefore;
  ForEachLineOfText(text, linesBefore, [&kept](std::string_view line, int fileLine) {
    kept.fileLineCount = fileLine;
    if (line.empty() || line[0] != '=') return;
    kept.lines.push_back(line);
    kept.fileLineNumbers.push_back(fileLine);
  });
}

}  // namespace

EntryLineViews ScanEntryLines(std::string_view bytes) {
  const std::string_view text = FileLinesText(bytes);
  EntryLineViews kept;
  // Without threads the pieces would be scanned in turn, and only joining them would be added.
  if (!EPT_HAS_THREADS || text.size() < kPiecesFrom) {
    ScanText(text, 0, kept);
    return kept;
  }
  // Pieces that begin at a line's start, each numbering its lines from 1; then joined, each
  // piece's numbers moved on by the lines before it.
  const size_t pieceCount = std::min(kMostPieces, text.size() / kPieceBytes);
  std::array<size_t, kMostPieces + 1> from{};
  for (size_t k = 1; k < pieceCount; ++k) {
    from[k] = std::max(from[k - 1], NextLineStart(text, text.size() * k / pieceCount));
  }
  from[pieceCount] = text.size();
  std::array<EntryLineViews, kMostPieces> pieces;
  {
    TTaskGroup tasks(true);
    for (size_t k = 0; k < pieceCount; ++k) {
      tasks.Add([&text, &from, &pieces, k] {
        ScanText(text.substr(from[k], from[k + 1] - from[k]), 0, pieces[k]);
      });
    }
    tasks.Wait();
  }
  size_t lines = 0;
  for (size_t k = 0; k < pieceCount; ++k) lines += pieces[k].lines.size();
  kept.lines.reserve(lines);
  kept.fileLineNumbers.reserve(lines);
  for (size_t k = 0; k < pieceCount; ++k) {
    const EntryLineViews& piece = pieces[k];
    kept.lines.insert(kept.lines.end(), piece.lines.begin(), piece.lines.end());
    for (const int fileLine : piece.fileLineNumbers) {
      kept.fileLineNumbers.push_back(kept.fileLineCount + fileLine);
    }
    kept.fileLineCount += piece.fileLineCount;
  }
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
  // A line a 25 bytes or more, as the lists are: reserved once rather than grown.
  lines.reserve(text.size() / 25 + 1);
  const char* p = text.data();
  const char* const end = p + text.size();
  for (const char* from = p;;) {
    // A pane's line ends at CR LF alone: a CR without its LF stays in the line.
    const char* cr = FindByte(from, end, '\r');
    if (cr == end || cr + 1 == end) break;
    if (cr[1] != '\n') {
      from = cr + 1;
      continue;
    }
    lines.emplace_back(p, static_cast<size_t>(cr - p));
    p = from = cr + 2;
  }
  if (p < end) lines.emplace_back(p, static_cast<size_t>(end - p));
  return lines;
}

std::vector<std::string> SplitPaneLines(std::string_view text) {
  const std::vector<std::string_view> views = SplitPaneLineViews(text);
  return std::vector<std::string>(views.begin(), views.end());
}

}  // namespace ept
