#pragma once

// The readers of the files that the faces open. An entry point list is read up to its first
// NUL byte, which ends its text, and no further than the entry lines a table can hold; a table
// file no further than the longest table. A file past that (a device without end such as
// /dev/zero, a disk image named by mistake, `yes` on a pipe) is refused as soon as its bytes
// show it, instead of filling the memory first.

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "table/input_limits.h"

namespace ept {

/// The bytes of an entry point list, collected piece by piece as they are read.
class TListText {
 public:
  /// `fileName` names the list in the messages.
  explicit TListText(std::string fileName) : fileName_(std::move(fileName)) {}

  /// Takes the next piece of the file. Returns false once no more is needed: the text has
  /// ended at a NUL byte, and the bytes kept hold the file's first kOpenedSampleBytes (or all of
  /// it), from which the faces tell what the file is. No line is read after that NUL. Throws
  /// Exception("<name>: The table of these 61605 entries would take at least ...") at the first
  /// entry line past those a table holds, as TEntryLineLimit counts them.
  bool Take(std::string_view piece);
  /// The text read; where a NUL ended it, the NUL and what followed, up to the sample's size.
  std::string& bytes() { return bytes_; }

 private:
  bool KeepSample(std::string_view piece);

  std::string fileName_;
  std::string bytes_;
  TEntryLineLimit entryLines_;
  bool ended_ = false;  // a NUL ended the text
};

/// The bytes of a file that may be no longer than a limit (a table file, a symbol file),
/// collected piece by piece as they are read.
class TBoundedFileBytes {
 public:
  /// `limit` and `what` say how long the file may be and what it is, for the message.
  explicit TBoundedFileBytes(std::string fileName, std::int64_t limit = kMaxTableFileBytes,
                             std::string what = "an entry point table file")
      : fileName_(std::move(fileName)), limit_(limit), what_(std::move(what)) {}

  /// Takes the next piece of the file; returns true. Throws Exception("<name>: the file is
  /// longer than 524296 bytes, ...") once it holds more than the limit.
  bool Take(std::string_view piece);
  std::string& bytes() { return bytes_; }

 private:
  std::string fileName_;
  std::int64_t limit_;
  std::string what_;
  std::string bytes_;
};

/// The bytes of a file that is either a table file, a debugger symbol file or a list: one that
/// begins with a table's file header ("HPHP48-X" or "HPHP49-X") is read as TBoundedFileBytes reads
/// a table, one that begins with "Saturn3" whole up to the longest symbol file, any other as
/// TListText reads a list.
class TListOrTableText {
 public:
  explicit TListOrTableText(std::string fileName) : fileName_(std::move(fileName)) {}

  /// Takes the next piece of the file; false once no more is needed. Throws as the reader of
  /// the kind of the file does.
  bool Take(std::string_view piece);
  /// What was read: the table file's bytes, or the list's text.
  std::string& bytes();

 private:
  // Hands `piece` to the reader of the file's kind, once the head has told it.
  bool TakePiece(std::string_view piece);

  std::string fileName_;
  std::string head_;  // the first bytes, until they tell which it is
  // None until the head tells; then the list's reader, or the bounded reader of a table or a
  // symbol file, each with its limit.
  std::variant<std::monostate, TListText, TBoundedFileBytes> text_;
};

/// The text of the entry point list file `fileName`, as TListText reads it. Throws Exception
/// naming the file: one that cannot be read, one with too many entry lines, and "Cannot read
/// file <name>: Cannot allocate memory" when its text does not fit in the memory left.
std::string ReadListFile(const std::string& fileName);

/// The bytes of the table file `fileName`, as TBoundedFileBytes reads them. Throws as
/// ReadListFile does, and for a file longer than any table.
std::string ReadTableFileBytes(const std::string& fileName);

/// ReadListFile and ReadTableFileBytes of what `in` (standard input) holds, named `name` in the
/// messages; "Cannot read <name>" when the stream fails.
std::string ReadListStream(std::istream& in, const std::string& name);
std::string ReadTableStream(std::istream& in, const std::string& name);
/// A table file or a list, as TListOrTableText reads it, from the file `name`, or from `in`
/// for "-" (named "standard input").
std::string ReadListOrTableFile(const std::string& fileName);
std::string ReadListOrTableStream(std::istream& in, const std::string& name);

}  // namespace ept
