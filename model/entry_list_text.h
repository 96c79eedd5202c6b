#pragma once

// The text of an entry point list, as bytes. Every byte 0..255 stands for itself: no code page
// is applied anywhere, so a list written back holds the bytes that were read.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ept {

/// The three bytes that a UTF-8 byte order mark takes at the start of a text.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

/// What a face says, once, of a file that began with a UTF-8 byte order mark, which every
/// reader of a text file skips.
inline constexpr std::string_view kByteOrderMarkNotice =
    "the byte order mark at the start was skipped";

/// Whether `bytes` begin with a UTF-8 byte order mark.
inline bool StartsWithByteOrderMark(std::string_view bytes) {
  return bytes.starts_with(kUtf8ByteOrderMark);
}

namespace line_scan {

// Eight bytes at a time: a word's bytes that equal a byte value are found with plain integer
// operations, exactly (no byte is marked for a borrow from its neighbour), so the first one
// found is the first in the text whichever way the machine orders a word's bytes.
inline constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
inline constexpr std::uint64_t kEach = 0x0101010101010101ULL;

// The high bit of each byte of `word` that is zero, and no other bit.
constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
  return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// The high bit of each byte of `word` that equals `c`.
constexpr std::uint64_t BytesEqual(std::uint64_t word, unsigned char c) {
  return ZeroBytes(word ^ (kEach * c));
}

// The index in its word of the first byte marked in `marks` (not 0), in text order.
inline size_t FirstMarked(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<size_t>(std::countr_zero(marks)) / 8;
  } else {
    return static_cast<size_t>(std::countl_zero(marks)) / 8;
  }
}

// The first byte in [p, end) for which `marks(word)` marks a byte, or end. The last few bytes
// are copied into a word of zeros: no byte past end is read, and one that the zeros mark comes
// after every byte of the text, where it gives end itself.
template <typename Marks>
const char* FindMarked(const char* p, const char* end, Marks marks) {
  std::uint64_t word;
  for (; end - p >= 8; p += 8) {
    std::memcpy(&word, p, 8);
    if (const std::uint64_t m = marks(word); m != 0) return p + FirstMarked(m);
  }
  if (p == end) return end;
  word = 0;
  std::memcpy(&word, p, static_cast<size_t>(end - p));
  const std::uint64_t m = marks(word);
  return m == 0 ? end : p + FirstMarked(m);
}

// FindLineBreak eight bytes at a time, on any machine.
inline const char* FindLineBreakInWords(const char* p, const char* end) {
  return FindMarked(
      p, end, [](std::uint64_t word) { return BytesEqual(word, '\r') | BytesEqual(word, '\n'); });
}

}  // namespace line_scan

/// The first CR or LF in [p, end), or end when there is none: where a line that begins at p
/// ends. Every reader that cuts lines finds their ends here. Sixteen bytes at a time where the
/// machine compares them at once (x86-64 always can), else eight at a time in plain words.
inline const char* FindLineBreak(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; end - p >= 16; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int marks =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)));
    if (marks != 0) return p + std::countr_zero(static_cast<unsigned>(marks));
  }
#endif
  return line_scan::FindLineBreakInWords(p, end);
}

/// The first byte equal to `c` in [p, end), or end when there is none.
inline const char* FindByte(const char* p, const char* end, char c) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(c);
  for (; end - p >= 16; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int marks = _mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted));
    if (marks != 0) return p + std::countr_zero(static_cast<unsigned>(marks));
  }
#endif
  const auto b = static_cast<unsigned char>(c);
  return line_scan::FindMarked(p, end,
                               [b](std::uint64_t word) { return line_scan::BytesEqual(word, b); });
}

/// The start of the line after one that ends at `lineEnd` (a CR or LF found by FindLineBreak,
/// before end): a CR LF is one line end.
inline const char* PastLineBreak(const char* lineEnd, const char* end) {
  return lineEnd + (*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n' ? 2 : 1);
}

namespace line_scan {

// The eight bytes at p as one word.
inline std::uint64_t Word(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

// How many bytes a and b have the same from their starts, compared eight at a time (the C
// library of the page's module compares one at a time).
inline size_t SamePrefix(std::string_view a, std::string_view b) {
  const size_t size = std::min(a.size(), b.size());
  size_t i = 0;
  while (i + 8 <= size && Word(a.data() + i) == Word(b.data() + i)) i += 8;
  while (i < size && a[i] == b[i]) ++i;
  return i;
}

// How many bytes a and b have the same up to their ends, compared eight at a time.
inline size_t SameSuffix(std::string_view a, std::string_view b) {
  const size_t size = std::min(a.size(), b.size());
  const char* const p = a.data() + a.size();
  const char* const q = b.data() + b.size();
  size_t i = 0;
  while (i + 8 <= size && Word(p - i - 8) == Word(q - i - 8)) i += 8;
  while (i < size && *(p - i - 1) == *(q - i - 1)) ++i;
  return i;
}

}  // namespace line_scan

/// The lines of `bytes` as ForEachFileLine cuts them, for bytes that FileLinesText has taken
/// from a file already, or a part of them from a line's start on: no byte order mark is skipped
/// and no NUL byte looked for; `fileLine` counts from `linesBefore` + 1.
template <typename F>
void ForEachLineOfText(std::string_view bytes, int linesBefore, F&& line) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  int fileLine = linesBefore;
  while (p < end) {
    const char* lineEnd = FindLineBreak(p, end);
    line(std::string_view(p, static_cast<size_t>(lineEnd - p)), ++fileLine);
    if (lineEnd == end) break;
    p = PastLineBreak(lineEnd, end);
  }
}

/// How many lines ForEachLineOfText cuts a text into, and how many of them begin with "=".
struct TLineCount {
  size_t lines = 0;
  size_t entryLines = 0;
};

/// The lines of `text` as ForEachLineOfText cuts them, counted without cutting them: sixteen
/// bytes at a time where the machine compares them at once.
TLineCount CountLines(std::string_view text);

/// The bytes of a list file that hold its lines: without a UTF-8 byte order mark at the start,
/// and up to its first NUL byte, which ends the text.
inline std::string_view FileLinesText(std::string_view bytes) {
  // Editors that save UTF-8 put the mark in front of the first line, which would lose its "=".
  if (StartsWithByteOrderMark(bytes)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
  const char* nul = FindByte(bytes.data(), bytes.data() + bytes.size(), '\0');
  return bytes.substr(0, static_cast<size_t>(nul - bytes.data()));
}

/// Calls `line(view, fileLine)` for each line of the bytes of a list file, `fileLine` counting
/// from 1. A UTF-8 byte order mark at the start is no part of the first line. A line ends at CR
/// LF, at a lone CR or at a lone LF; a line end at the very end of the text does not open
/// another line. A NUL byte ends the text: its line ends there and nothing after it is read.
/// Every reader of a list file (lists, tab-separated tables, preference files) cuts its lines
/// here.
template <typename F>
void ForEachFileLine(std::string_view bytes, F&& line) {
  ForEachLineOfText(FileLinesText(bytes), 0, line);
}

/// Splits the bytes of a list file into lines. A line ends at CR LF, at a lone CR or at a lone
/// LF; a line end at the very end of the text does not open another line. A NUL byte ends the
/// text: its line ends there and nothing after it is read.
std::vector<std::string> SplitFileLines(std::string_view bytes);

/// The entry lines of a list file and where each stood in the file.
struct EntryLines {
  std::vector<std::string> lines;    // the kept lines, bytes unchanged
  std::vector<int> fileLineNumbers;  // 1-based line number in the file of each kept line
};

/// Keeps the lines whose first byte is "=", in their order and with their bytes unchanged
/// (trailing blanks and notes stay); every other line, the empty ones too, is dropped.
EntryLines KeepEntryLines(std::vector<std::string> fileLines);

/// What "Load entry point list" does to the bytes of a file: split, then keep the entry lines.
EntryLines ReadEntryLines(std::string_view bytes);

/// The entry lines of a list file as views into its bytes, which must outlive them.
struct EntryLineViews {
  std::vector<std::string_view> lines;  // the kept lines, bytes unchanged
  std::vector<int> fileLineNumbers;     // 1-based line number in the file of each kept line
  int fileLineCount = 0;                // the lines of the file, kept or not
};

/// ReadEntryLines without copying a line: the same lines, the same line numbers. A long file
/// is scanned in pieces at once, over the process's workers.
EntryLineViews ScanEntryLines(std::string_view bytes);

/// The line end that a list file's lines end with, so that its lines can be written back as
/// they came: that of its first line break ("\r\n", "\r" or "\n", as ForEachFileLine cuts
/// lines), and CR LF for a file with no line break before its end or its NUL.
std::string_view FileLineEnd(std::string_view bytes);

/// Joins lines, each one followed by CR LF, the last one too.
std::string JoinLines(const std::vector<std::string>& lines);
std::string JoinLines(const std::vector<std::string_view>& lines);

/// Splits the text of the list pane into the lines the builder reads: the text is cut at each
/// CR LF, and a last line that is empty does not count, so the empty text has no line and a
/// text ending in CR LF has no empty line after it. An empty line inside the text counts.
std::vector<std::string> SplitPaneLines(std::string_view text);

/// SplitPaneLines without copying a line: views of `text`, which must outlive them.
std::vector<std::string_view> SplitPaneLineViews(std::string_view text);

}  // namespace ept
