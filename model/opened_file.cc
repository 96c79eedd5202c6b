#include "model/opened_file.h"

#include <algorithm>

namespace ept {

namespace {

// How much of the file the guesses look at.
constexpr std::size_t kSample = kOpenedSampleBytes;

bool LooksLikeUtf16(std::string_view bytes) {
  if (bytes.size() >= 2 &&
      ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
    return true;
  }
  // Latin text in UTF-16 without a byte order mark: every other byte is NUL.
  const std::size_t n = std::min(bytes.size(), kSample) / 2;
  if (n < 4) return false;
  std::size_t evenNul = 0;
  std::size_t oddNul = 0;
  for (std::size_t i = 0; i < n; ++i) {
    evenNul += bytes[2 * i] == '\0';
    oddNul += bytes[2 * i + 1] == '\0';
  }
  return std::max(evenNul, oddNul) * 10 >= n * 9 && std::min(evenNul, oddNul) * 10 <= n;
}

bool LooksLikeObjectFile(std::string_view bytes) {
  return bytes.substr(0, 7) == "HPHP48-" || bytes.substr(0, 7) == "HPHP49-";
}

// A text file holds few control bytes other than the blanks and line ends.
bool LooksBinary(std::string_view bytes) {
  const std::string_view sample = bytes.substr(0, kSample);
  const auto control = std::count_if(sample.begin(), sample.end(), [](char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    return b < 32 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != '\v' && b != 0x1A;
  });
  return static_cast<std::size_t>(control) * 20 > sample.size();
}

constexpr std::string_view kNoEntryLine = "no line begins with \"=\"";

}  // namespace

TOpenedFile ClassifyListBytes(std::string_view bytes, std::size_t entryLines) {
  const std::string none(kNoEntryLine);
  if (LooksLikeObjectFile(bytes)) {
    return {TOpenedKind::kTable,
            none +
                ": this looks like an entry point table (an HP 48 object file), not a list: "
                "open it as a table"};
  }
  if (LooksLikeUtf16(bytes)) {
    return {TOpenedKind::kUtf16,
            "this looks like UTF-16 text: save the list as ANSI (Windows-1252) or UTF-8 text "
            "and open it again"};
  }
  if (entryLines > 0) return {};
  if (bytes.empty()) return {TOpenedKind::kEmpty, "the file is empty"};
  if (LooksBinary(bytes)) {
    return {TOpenedKind::kBinary, none + ": this looks like a binary file, not a list"};
  }
  return {TOpenedKind::kNoEntryLine,
          none + ": an entry point list has a line such as \"=DUP EQU #03188\" for each entry"};
}

std::string NotATableReason(std::string_view bytes) {
  if (bytes.empty()) return "the file is empty";
  if (LooksLikeUtf16(bytes)) return "this looks like UTF-16 text, not an entry point table";
  // A list's text ends at its first NUL; what follows may be anything.
  const std::string_view text = bytes.substr(0, bytes.find('\0'));
  const bool entryLine = text.starts_with('=') || text.find("\n=") != std::string_view::npos ||
                         text.find("\r=") != std::string_view::npos;
  if (entryLine) {
    return "this looks like an entry point list, not a table: build a table of it first";
  }
  if (LooksBinary(bytes)) return "this looks like a binary file, not an entry point table";
  return std::string();
}

}  // namespace ept
