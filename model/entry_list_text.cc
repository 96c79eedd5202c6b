#include "model/entry_list_text.h"

#include <algorithm>
#include <array>
#include <cassert>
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

TLineCount CountLines(std::string_view text) {
  // A line begins at the text's first byte, after a LF, and after a CR that no LF follows.
  TLineCount count;
  if (text.empty()) return count;
  const char* p = text.data();
  const char* const end = p + text.size();
  count.lines = 1;
  count.entryLines = *p == '=' ? 1 : 0;
  ++p;
#if defined(__SSE2__)
  // Each block of 16 bytes beside the 16 before it, one byte back: a byte's line start is told
  // by the byte before it. The starts are counted in bytes, each counter taking up to 255 blocks,
  // then summed; the machine need not count the bits of a word in one instruction.
  const __m128i equals = _mm_set1_epi8('=');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  while (end - p >= 16) {
    __m128i lines = zero;
    __m128i entryLines = zero;
    for (int k = 0; k < 255 && end - p >= 16; ++k, p += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
      const __m128i starts =
          _mm_or_si128(_mm_cmpeq_epi8(before, lf),
                       _mm_andnot_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(before, cr)));
      // A start's byte is all ones, -1: taking it away counts one.
      lines = _mm_sub_epi8(lines, starts);
      entryLines = _mm_sub_epi8(entryLines, _mm_and_si128(starts, _mm_cmpeq_epi8(block, equals)));
    }
    const auto sum = [&zero](__m128i counters) {
      const __m128i sums = _mm_sad_epu8(counters, zero);
      return static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    };
    count.lines += sum(lines);
    count.entryLines += sum(entryLines);
  }
#endif
  for (; p < end; ++p) {
    if (p[-1] == '\n' || (p[-1] == '\r' && *p != '\n')) {
      ++count.lines;
      if (*p == '=') ++count.entryLines;
    }
  }
  return count;
}

namespace {

// From this many bytes on (about 8,000 lines of a list) a file is scanned in pieces at once:
// below, handing them over takes longer than the scan. It is cut in kTaskPieces.
constexpr size_t kPiecesFrom = size_t{200} * 1024;

// Where the line that holds byte `at` of `text` ends, past its line end: the start of the next
// line, or the end of the text. A CR LF is one line end, also where `at` stands on its LF.
size_t NextLineStart(std::string_view text, size_t at) {
  const char* const end = text.data() + text.size();
  const char* lineEnd = FindLineBreak(text.data() + at, end);
  if (lineEnd == end) return text.size();
  return static_cast<size_t>(PastLineBreak(lineEnd, end) - text.data());
}

// Keeps the entry lines of `text`.
void ScanText(std::string_view text, EntryLineViews& kept) {
  // A line a 25 bytes or more, as the lists are: reserved once rather than grown.
  kept.lines.reserve(text.size() / 25 + 1);
  kept.fileLineNumbers.reserve(text.size() / 25 + 1);
  ForEachLineOfText(text, 0, [&kept](std::string_view line, int fileLine) {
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
  // Without threads the pieces would be scanned in turn, and only counting them would be added.
  if (!EPT_HAS_THREADS || text.size() < kPiecesFrom) {
    ScanText(text, kept);
    return kept;
  }
  // Pieces that begin at a line's start. Each piece's lines are counted first, all at once; then
  // each piece writes its entry lines and their numbers in place, from where the pieces before
  // it end, in room this thread made between the two. Joining buffers of the pieces' own took
  // this thread 50 us for 24,000 lines.
  std::array<size_t, kTaskPieces + 1> from{};
  for (size_t k = 1; k < kTaskPieces; ++k) {
    from[k] = std::max(from[k - 1], NextLineStart(text, text.size() * k / kTaskPieces));
  }
  from[kTaskPieces] = text.size();
  const auto piece = [&text, &from](size_t k) {
    return text.substr(from[k], from[k + 1] - from[k]);
  };
  std::array<TLineCount, kTaskPieces> counts;
  {
    TTaskGroup tasks(true);
    for (size_t k = 0; k < kTaskPieces; ++k) {
      tasks.Add([&piece, &counts, k] { counts[k] = CountLines(piece(k)); });
    }
    tasks.Wait();
  }
  size_t entryLines = 0;
  size_t lines = 0;
  for (size_t k = 0; k < kTaskPieces; ++k) {
    entryLines += counts[k].entryLines;
    lines += counts[k].lines;
  }
  kept.lines.resize(entryLines);
  kept.fileLineNumbers.resize(entryLines);
  kept.fileLineCount = static_cast<int>(lines);
  {
    TTaskGroup tasks(true);
    size_t at = 0;
    int linesBefore = 0;
    for (size_t k = 0; k < kTaskPieces; ++k) {
      tasks.Add([&piece, &counts, &kept, k, at, linesBefore] {
        std::string_view* const line = kept.lines.data();
        int* const fileLine = kept.fileLineNumbers.data();
        size_t next = at;
        ForEachLineOfText(piece(k), linesBefore, [&](std::string_view view, int number) {
          if (view.empty() || view[0] != '=') return;
          line[next] = view;
          fileLine[next] = number;
          ++next;
        });
        assert(next == at + counts[k].entryLines);
        (void)counts;
      });
      at += counts[k].entryLines;
      linesBefore += static_cast<int>(counts[k].lines);
    }
    tasks.Wait();
  }
  return kept;
}

std::string_view FileLineEnd(std::string_view bytes) {
  const size_t at = bytes.find_first_of(std::string_view("\r\n\0", 3));
  if (at == std::string_view::npos || bytes[at] == '\0') return "\r\n";
  if (bytes[at] == '\n') return "\n";
  return at + 1 < bytes.size() && bytes[at + 1] == '\n' ? "\r\n" : "\r";
}

namespace {

template <typename Line>
std::string JoinLinesOf(const std::vector<Line>& lines) {
  size_t size = 0;
  for (const Line& line : lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const Line& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace

std::string JoinLines(const std::vector<std::string>& lines) { return JoinLinesOf(lines); }

std::string JoinLines(const std::vector<std::string_view>& lines) { return JoinLinesOf(lines); }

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
