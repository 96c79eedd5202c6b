#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace ept {

/// The whole content of a file, as bytes. Throws Exception("Cannot open file <name>: <why>")
/// or Exception("Cannot read file <name>: <why>").
std::string ReadFileBytes(const std::string& fileName);

/// A file written whole in two steps: the constructor stores every byte where no reader of the
/// target sees it yet, Commit() puts them in place. Files prepared together and committed
/// after all of them were prepared change only once the bytes of every one are stored.
///
/// What the target is decides how:
/// - a regular file, a link to one, or a name that does not exist yet: the bytes go to a new
///   file in the target's folder, flushed and closed, and Commit() renames it over the target
///   (the linked file, through a link). A file that replaces another keeps its permissions; a
///   new one gets those of the umask.
/// - an existing character device or pipe (/dev/null, a FIFO, a process substitution), or a
///   name of an open descriptor (/dev/stdout, /dev/fd/N) whatever its file: it is opened now
///   and Commit() writes the bytes straight into it. It is never replaced by a file.
/// - anything else (a folder, a block device, a socket) is refused.
///
/// Throws Exception("Cannot create file <name>") when the target cannot be made or opened (no
/// such folder, no right to write there, an existing file that may not be written, a folder),
/// and Exception("Cannot write file <name>: <why>") when the bytes cannot all be stored. A
/// pending file dropped without Commit() leaves no file behind.
class TPendingFile {
 public:
  /// REQUIRES: `bytes` stay valid until Commit() (a device or pipe gets them only then).
  TPendingFile(const std::string& fileName, std::string_view bytes);
  TPendingFile(const TPendingFile&) = delete;
  TPendingFile& operator=(const TPendingFile&) = delete;
  ~TPendingFile();

  /// Whether Commit() writes into the target itself (a device or a pipe).
  bool inPlace() const { return temporary_.empty(); }
  /// Puts the bytes in place. Throws Exception("Cannot write file <name>: <why>").
  void Commit();

 private:
  std::string fileName_;   // as given, for the messages
  std::string target_;     // the file that the temporary file replaces
  std::string temporary_;  // empty when written in place
  int fd_ = -1;            // the device or pipe, open until Commit()
  std::string_view bytes_;
  bool committed_ = false;
};

/// Commits every pending file of `files` (null ones skipped), those written in place first: a
/// device or a pipe that fails then leaves every regular file as it was. Rare faults of a
/// rename (an I/O error) can still leave files renamed before it changed.
void CommitAll(std::initializer_list<TPendingFile*> files);

/// Checks that a TPendingFile for `fileName` could be made now, without making it: a device or
/// a pipe that may be written, a descriptor's name, or a file that may be replaced (or made)
/// where a temporary file can be made beside it (one is made and removed at once). Throws
/// Exception("Cannot create file <name>"), the message TPendingFile gives, when not.
void CheckFileWritable(const std::string& fileName);

/// Writes `bytes` as the whole content of `fileName`: TPendingFile, then Commit(). A failure
/// at any step leaves an existing file of that name exactly as it was and no partial file.
void WriteFileReplacing(const std::string& fileName, std::string_view bytes);

}  // namespace ept
