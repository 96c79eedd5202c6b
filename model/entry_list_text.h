#pragma once

// The text of an entry point list, as bytes. Every byte 0..255 stands for itself: no code page
// is applied anywhere, so a list written back holds the bytes that were read.

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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

/// The lines of `bytes` as ForEachFileLine cuts them, for bytes that FileLinesText has taken
/// from a file already, or a part of them from a line's start on: no byte order mark is skipped
/// and no NUL byte looked for; `fileLine` counts from `linesBefore` + 1.
template <typename F>
void ForEachLineOfText(std::string_view bytes, int linesBefore, F&& line) {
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
  int fileLine = linesBefore;
  while (p < end) {
    if (cr < p) cr = find(p, '\r');
    if (lf < p) lf = find(p, '\n');
    const char* lineEnd = cr < lf ? cr : lf;
    line(std::string_view(p, static_cast<size_t>(lineEnd - p)), ++fileLine);
    if (lineEnd == end) break;
    p = lineEnd + (*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n' ? 2 : 1);
  }
}

/// The bytes of a list file that hold its lines: without a UTF-8 byte order mark at the start,
/// and up to its first NUL byte, which ends the text.
inline std::string_view FileLinesText(std::string_view bytes) {
  // Editors that save UTF-8 put the mark in front of the first line, which would lose its "=".
  if (StartsWithByteOrderMark(bytes)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
  if (const void* nul = std::memchr(bytes.data(), '\0', bytes.size())) {
    bytes = bytes.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - bytes.data()));
  }
  return bytes;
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

/// Splits the text of the list pane into the lines the builder reads: the text is cut at each
/// CR LF, and a last line that is empty does not count, so the empty text has no line and a
/// text ending in CR LF has no empty line after it. An empty line inside the text counts.
std::vector<std::string> SplitPaneLines(std::string_view text);

/// SplitPaneLines without copying a line: views of `text`, which must outlive them.
std::vector<std::string_view> SplitPaneLineViews(std::string_view text);

}  // namespace ept
