#pragma once

// Whether the bytes of an opened file can be what it was opened as, and if not, what the file
// looks like instead: an empty file, UTF-16 text, an entry point table, an entry point list, a
// binary file.

#include <cstddef>
#include <string>
#include <string_view>

namespace ept {

/// How much of a file the guesses look at. A reader that stops at the NUL byte ending a list's
/// text keeps the file's bytes up to here all the same, so that every face guesses from the
/// same bytes.
inline constexpr std::size_t kOpenedSampleBytes = 4096;

/// What an opened file holds, as the session tells it (TSession::LoadList): an entry point
/// list, a tab-separated table or a debugger symbol file converted into one, or one of the
/// files that cannot be built from.
enum class TOpenedKind {
  kList,
  kConvertedTable,    // a tab-separated entry table, converted as it loads
  kConvertedSymbols,  // a debugger symbol file, converted as it loads
  kBadSymbolFile,     // a Saturn3 object that is no debugger symbol file (code, references...)
  kTable,             // an entry point table (an HP 48 object file)
  kUtf16,
  kBinary,
  kEmpty,
  kNoEntryLine,     // text, but no line of it begins with "="
  kTooManyEntries,  // more entry lines than any table holds
};

/// What an opened file holds, and the one text that every face shows of it after the file's
/// name: why it is refused, or what its conversion made of it; empty for a list as it stands.
struct TOpenedFile {
  TOpenedKind kind = TOpenedKind::kList;
  std::string text;

  /// Whether the file cannot go into the list pane or be built from.
  bool Refused() const {
    return kind != TOpenedKind::kList && kind != TOpenedKind::kConvertedTable &&
           kind != TOpenedKind::kConvertedSymbols;
  }
};

/// What the file of `bytes`, of which the load filter kept `entryLines` lines, holds when it
/// is opened as an entry point list: kList (no text) where it may be one, otherwise what it is
/// instead, with a hint. UTF-16 text and an HP 48 object file are named whatever the filter
/// kept (their NUL bytes end the text early); any other file is refused only when no line of
/// it begins with "=". A tab-separated table and a list too long are the session's to tell.
TOpenedFile ClassifyListBytes(std::string_view bytes, std::size_t entryLines);

/// What the file of `bytes`, which does not begin with a table's file header, looks like
/// instead: "the file is empty", UTF-16 text, an entry point list, a binary file; empty when it
/// looks like none of them.
std::string NotATableReason(std::string_view bytes);

}  // namespace ept
