#pragma once

// How much of a file may be taken in: no more entry lines than a table can hold, no table file
// longer than the longest table (where the file readers stop); and which files
// are table files.

#include <cstdint>
#include <string>
#include <string_view>

#include "nibble/hpstream.h"
#include "table/layout.h"

namespace ept {

/// The most entries a table holds: each takes 17 nibbles and two a byte of its name, and the
/// object must stay below kMaxObjectNibbles. 61604.
inline constexpr std::int64_t kMaxTableEntries =
    (kMaxObjectNibbles - 1 - TableObjectNibbles(0, 0)) /
    (TableObjectNibbles(1, 0) - TableObjectNibbles(0, 0));
/// The longest table file: the file header and an object of kMaxObjectNibbles - 1 nibbles,
/// two a byte. 524296.
inline constexpr std::int64_t kMaxTableFileBytes =
    static_cast<std::int64_t>(kHP48Header.size()) + kMaxObjectNibbles / 2;

/// The entry lines of a list counted as its text is read, piece by piece, against the most a
/// table holds: a reader stops at the first line past them, since no table can hold the list,
/// and reading on could fill the memory. An entry line is one that begins with "=", as
/// ReadEntryLines finds them: after CR or LF (the LF of a CR LF opens no line of its own) or a
/// byte order mark at the start of the text.
class TEntryLineLimit {
 public:
  /// Takes the next piece of the text, which holds no NUL (the text ends there). Returns "" while
  /// the entry lines so far fit in a table, otherwise the build's words for that many
  /// (TooManyEntriesText), at the first line past the limit.
  std::string Take(std::string_view text);

 private:
  std::int64_t entryLines_ = 0;
  bool atStart_ = true;  // no byte taken yet
  bool atLineStart_ = true;
};

/// Whether a file that begins with `head` (its first 8 bytes, or all of a shorter file) is a
/// table file: it begins with a table's file header, "HPHP48-X" or "HPHP49-X". Any other file
/// is read as a list.
bool BeginsAsTableFile(std::string_view head);

}  // namespace ept
