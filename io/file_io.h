#pragma once

// Files as the system holds them. Every name is UTF-8 here; each system's implementation
// (file_io_posix.cc, file_io_windows.cc) turns it into what its calls take.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ept {

/// The whole content of a file, as bytes. Throws Exception("Cannot open file <name>: <why>")
/// or Exception("Cannot read file <name>: <why>").
std::string ReadFileBytes(const std::string& fileName);

/// Reads the file `fileName` from its start, handing its bytes to `take` piece by piece (up to
/// 64 KiB each, in order), until the file ends or `take` returns false: a reader that needs no
/// more stops there, however long the file (a device such as /dev/zero never ends). Throws as
/// ReadFileBytes does, and whatever `take` throws.
void ReadFilePieces(const std::string& fileName,
                    const std::function<bool(std::string_view piece)>& take);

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
/// On Windows: a regular file is replaced by a new file beside it, flushed and moved over it
/// in one step, and a read-only one is refused; a device name (NUL, CON, COM1, \\.\...) or a
/// pipe is written into. Messages end in the system's reason.
///
/// A file that replaces another keeps its owner and group where the process may give them
/// (root may; a user may keep the group of a file of theirs). The new file takes the place of
/// the name: another hard link to the old file keeps the old content.
///
/// Throws Exception("Cannot create file <name>: <why>") when the target cannot be made or
/// opened (no such folder, no right to write there, an existing file that may not be written,
/// a folder, a loop of symbolic links), and Exception("Cannot write file <name>: <why>") when
/// the bytes cannot all be stored (a full disk, a file larger than the process may write). A
/// pending file dropped without Commit() leaves no file behind; while it exists, its temporary
/// file is one that RemovePendingFilesOnSignals() removes.
///
/// A file may also be made before its bytes are known, so that a target that cannot be written
/// is refused before the work that makes them: TPendingFile(fileName) looks at the target and
/// makes the temporary file (empty, and removed if the pending file is dropped), and Store()
/// writes the bytes into it later. The target is looked at once, when the file is made.
class TPendingFile {
 public:
  /// The target looked at and its temporary file made, for bytes that Store() writes. A device
  /// or a pipe is only checked to be writable (access, or on Windows opened and closed), and
  /// opened by Store(). Throws Exception("Cannot create file <name>: <why>").
  explicit TPendingFile(const std::string& fileName);
  /// TPendingFile(fileName), then Store(bytes).
  TPendingFile(const std::string& fileName, std::string_view bytes);
  TPendingFile(const TPendingFile&) = delete;
  TPendingFile& operator=(const TPendingFile&) = delete;
  ~TPendingFile();

  /// Stores `bytes` where no reader of the target sees them yet (a device or a pipe is opened
  /// now and gets them at Commit()). Throws Exception("Cannot create file <name>: <why>") for a
  /// device or a pipe that cannot be opened, Exception("Cannot write file <name>: <why>") for
  /// bytes that cannot all be stored; the temporary file is then gone.
  /// REQUIRES: called once; `bytes` stay valid until Commit().
  void Store(std::string_view bytes);
  /// Whether Commit() writes into the target itself (a device or a pipe).
  bool inPlace() const { return temporary_.empty(); }
  /// Puts the bytes in place. Throws Exception("Cannot write file <name>: <why>").
  /// REQUIRES: Store() succeeded.
  void Commit();

 private:
  std::string fileName_;   // as given, for the messages
  std::string target_;     // the file that the temporary file replaces
  std::string temporary_;  // empty when written in place
#ifdef _WIN32
  void* handle_ = nullptr;         // the device or pipe, open from Store() until Commit()
  void* temporaryFile_ = nullptr;  // the temporary file, open until Store()
#else
  int fd_ = -1;           // the device or pipe, open from Store() until Commit()
  int temporaryFd_ = -1;  // the temporary file, open until Store()
  int pendingSlot_ = -1;  // where the temporary file is listed for removal on a signal
  int descriptor_ = -1;   // the descriptor of this process that the name stands for, or -1
  // What the new file takes of the one it replaces (`replaces_`), or of the umask.
  std::uint32_t mode_ = 0;
  std::uint32_t owner_ = 0;
  std::uint32_t group_ = 0;
  bool replaces_ = false;
#endif
  std::string_view bytes_;
  bool stored_ = false;
  bool committed_ = false;
};

/// Commits every pending file of `files` (null ones skipped), those written in place first: a
/// device or a pipe that fails then leaves every regular file as it was. Rare faults of a
/// rename (an I/O error) can still leave files renamed before it changed.
void CommitAll(std::initializer_list<TPendingFile*> files);

/// Checks that a TPendingFile for `fileName` could be made now, without keeping it: a device or
/// a pipe that may be written, a descriptor's name, or a file that may be replaced (or made)
/// where a temporary file can be made beside it (one is made and removed at once). Throws
/// Exception("Cannot create file <name>: <why>"), the message TPendingFile gives, when not.
void CheckFileWritable(const std::string& fileName);

/// Writes `bytes` as the whole content of `fileName`: TPendingFile, then Commit(). A failure
/// at any step leaves an existing file of that name exactly as it was and no partial file.
void WriteFileReplacing(const std::string& fileName, std::string_view bytes);

/// What a name leads to, looked at through links.
enum class TFileKind {
  kNone,     // nothing by that name, or nothing that can be looked at
  kRegular,  // a regular file: a write replaces it
  kStream,   // a character device, a console or a pipe: a write goes into it
  kOther,    // a folder, a block device, a socket: never written
};

/// The file that a name or a standard stream leads to, whatever name it is reached by.
struct TFileIdentity {
  TFileKind kind = TFileKind::kNone;
  bool known = false;        // whether `volume` and `index` tell the file apart from others
  std::uint64_t volume = 0;  // the device, or on Windows the volume's serial number
  std::uint64_t index = 0;   // the inode, or on Windows the file index
};

/// What `fileName` leads to (through links).
TFileIdentity IdentifyFile(const std::string& fileName);

enum class TStandardStream { kInput, kOutput, kError };
/// What the standard stream leads to: a file it was redirected from or to, a pipe, a console.
TFileIdentity IdentifyStandardStream(TStandardStream stream);

/// Whether `a` and `b` are one file: both known, on one volume, with one index.
bool IsSameFile(const TFileIdentity& a, const TFileIdentity& b);

/// Whether two names of files that do not exist yet lead to the same place: the same name in
/// the same folder, as the system compares names.
bool IsSamePlace(const std::string& a, const std::string& b);

#ifdef _WIN32
/// Windows: the name that the system's calls are given for the UTF-8 file name `fileName`: its
/// UTF-16 form, or, where its full path is MAX_PATH (260) characters or more, that full path in
/// the form the calls take at any length, "\\?\C:\..." or "\\?\UNC\server\share\..." for a
/// network name ("/", "." and ".." settled first, as the system settles them). A shorter name,
/// a device name and a name that begins with "\\?\" or "\\.\" already stay as they are.
/// Empty for a name that is no UTF-8.
std::wstring SystemFileName(const std::string& fileName);
/// Windows: the system's name of the file `tag` in the folder of `target` (a name that
/// SystemFileName gave), in the long form where its full path needs it: the temporary file
/// that replaces a target may pass MAX_PATH where the target does not.
std::wstring TemporaryNameBeside(const std::wstring& target, const std::wstring& tag);
#endif

/// A file name as a path for std::filesystem, and back: UTF-8 on every system.
std::filesystem::path PathOfName(const std::string& fileName);
std::string NameOfPath(const std::filesystem::path& path);

/// The program's arguments as UTF-8 (on Windows from the wide command line, not the code
/// page's narrow copy that `argv` holds).
std::vector<std::string> ProgramArguments(int argc, char** argv);

/// The bytes of the entry name (or name prefix) that the program argument `argument` gives.
/// Linux: the argument's bytes. Windows, whose arguments arrive as Unicode (UTF-8 here): a
/// character a byte, as the window and the page read names (model/western_text.h), so that
/// "café" finds the name "caf\xE9".
std::string EntryNameOfArgument(const std::string& argument);

/// Sets the standard streams up for a run, first thing in main. POSIX: puts /dev/null, opened
/// the other way round, at each of descriptors 0, 1 and 2 that is closed, so that reading or
/// writing it still fails as on a closed descriptor and no file that the run opens later takes
/// its number and receives what was meant for standard output. Windows: standard input and
/// output carry bytes as they are (binary mode, no CR LF translation of table bytes).
void PrepareStandardStreams();

/// Writes all of `bytes` to standard output or standard error (`stream`). Returns 0 or the
/// errno of the failure. POSIX: the bytes as they are. Windows: a console shows characters,
/// each of them through the one conversion of a text that mixes UTF-8 file names and names'
/// bytes (Utf8ForDisplay), on either stream; otherwise standard output gets the bytes as they
/// are, and standard error, text, each LF as CR LF.
/// REQUIRES: `stream` is not kInput.
int WriteStandardStream(TStandardStream stream, std::string_view bytes);
/// Closes standard output, where a late write error (a full disk on a network file system)
/// shows. Returns 0 or the errno of the failure.
int CloseStandardOutput();

/// For a program's start, before any file is pending: a signal that ends the program on
/// request (an interrupt, a hang-up, a termination, a broken pipe) removes the temporary file of
/// every pending file, then ends the program as that signal does, so that its parent sees the
/// usual status; and a file that outgrows the process's file size limit fails its write with
/// "File too large" instead of ending the program. A signal that the program was started with
/// ignored stays ignored. Only a signal that cannot be caught may leave a temporary file.
/// Windows: the same for a console control event (Ctrl-C, Ctrl-Break, the closing of the
/// console, a log-off, a shutdown), which the system's own handler then ends the program for.
void RemovePendingFilesOnSignals();

/// How a run ends early on this system, as eptable --help says it: a reader that stops before
/// the end (SIGPIPE on Linux, a failed write on Windows) and an interrupt during a save.
std::string_view EarlyEndHelp();

}  // namespace ept
