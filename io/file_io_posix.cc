#include "io/file_io.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/exception.h"

namespace ept {

namespace {

std::string Why(int error) { return std::strerror(error); }

[[noreturn]] void ThrowCannotCreate(const std::string& fileName, const std::string& why) {
  throw Exception("Cannot create file " + fileName + ": " + why);
}

// The signals that end a run on request and are caught so that no temporary file outlives it.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,
                                  SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU};

// The temporary files that exist now, by name, for the signal handler to remove. The handler
// may only read memory and call async-signal-safe functions, so the names live in a fixed table
// of fixed buffers, and a slot changes only while the ending signals are held back: the handler
// never sees a name half written, nor a file made or renamed whose slot does not say so yet.
// Files are made and renamed by the thread that saves; every other thread of the program (the
// workers of task_group.h) holds the ending signals back for its whole life, so holding them
// back on that thread holds them back from the program.
struct TPendingName {
  volatile sig_atomic_t used = 0;
  char name[PATH_MAX] = {};
};
constexpr int kMaxPendingNames = 16;
TPendingName pendingNames[kMaxPendingNames];

// Holds the ending signals back on this thread for its life; one that comes meanwhile is
// delivered at the end.
class TSignalsHeld {
 public:
  TSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : kEndingSignals) sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, &previous_);
  }
  TSignalsHeld(const TSignalsHeld&) = delete;
  TSignalsHeld& operator=(const TSignalsHeld&) = delete;
  ~TSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

// Makes a file of the mkstemp pattern `name` (which receives the name) and enters it in the
// table of pending names. Returns the descriptor and the slot (-1 where all are taken: the file
// is then made all the same, and only a signal would leave it), or -1 and errno.
int MakeTemporaryFile(std::string& name, int& slot) {
  const TSignalsHeld held;
  slot = -1;
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return -1;
  for (int i = 0; i < kMaxPendingNames && name.size() < sizeof pendingNames[i].name; ++i) {
    if (pendingNames[i].used) continue;
    std::memcpy(pendingNames[i].name, name.c_str(), name.size() + 1);
    pendingNames[i].used = 1;
    slot = i;
    break;
  }
  return fd;
}

void ReleaseSlot(int slot) {
  if (slot >= 0) pendingNames[slot].used = 0;
}

// Removes the temporary file `name` and its entry.
void RemoveTemporaryFile(const std::string& name, int& slot) {
  const TSignalsHeld held;
  ::unlink(name.c_str());
  ReleaseSlot(slot);
  slot = -1;
}

// Renames the temporary file `name` over `target`; its entry goes once it has no name left.
// Returns 0 or the errno of the failure, after which the file is still pending.
int RenameTemporaryFile(const std::string& name, const std::string& target, int& slot) {
  const TSignalsHeld held;
  if (::rename(name.c_str(), target.c_str()) != 0) return errno;
  ReleaseSlot(slot);
  slot = -1;
  return 0;
}

extern "C" void RemovePendingFilesAndEnd(int signal) {
  for (TPendingName& pending : pendingNames) {
    if (pending.used) ::unlink(pending.name);
  }
  // The handler was reset to the default on entry; the signal, held back while the handler
  // runs, ends the program as soon as the handler returns.
  ::raise(signal);
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  /// Closes now and reports the result, which for a written file is where a late write error
  /// (a full disk on a network file system, say) shows.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Writes all of `bytes` to `fd`; returns 0 or the errno of the failure.
int WriteAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    data += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

// Links followed in a row at most, as the system follows them.
constexpr int kMaxLinks = 40;

// The name the link `path` holds, read from the link's folder when it is relative; nullopt
// when `path` is no link or its name cannot be read.
std::optional<std::string> LinkTarget(const std::string& path) {
  char target[4096];
  const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
  if (n <= 0 || n == static_cast<ssize_t>(sizeof target)) return std::nullopt;
  const std::string held(target, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  if (held[0] == '/' || slash == std::string::npos) return held;
  return path.substr(0, slash + 1) + held;
}

// The descriptor of this process that `name` stands for (/dev/stdout, /dev/fd/3,
// /proc/self/fd/3, a link to one of them), or -1. Such a name leads to a file the caller already
// opened, perhaps for appending, or to one that has no name left: it is written through the
// descriptor, never replaced.
int DescriptorNamed(const std::string& name) {
#ifndef __linux__
  // Only Linux shows a process its descriptors as links in /proc.
  (void)name;
  return -1;
#else
  const std::string descriptors = "/proc/" + std::to_string(::getpid()) + "/fd";
  std::string path = name;
  for (int links = 0; links < kMaxLinks; ++links) {
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (char* real = ::realpath(folder.c_str(), nullptr)) {
      const bool inDescriptors = real == descriptors;
      std::free(real);
      if (inDescriptors && !base.empty() && base.size() < 10 &&
          base.find_first_not_of("0123456789") == std::string::npos) {
        return std::stoi(base);
      }
    }
    const std::optional<std::string> next = LinkTarget(path);
    if (!next) return -1;
    path = *next;
  }
  return -1;
#endif
}

// Where a link that leads to no file ends: the name its last link gives, read from the folder
// of that link; "" when `name` is no link or its chain cannot be read. A save through such a
// link makes that file and keeps the links, as one through a link to an existing file does.
std::string EndOfDanglingLink(const std::string& name) {
  std::string path = name;
  for (int links = 0; links < kMaxLinks; ++links) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return links > 0 && errno == ENOENT ? path : "";
    if (!S_ISLNK(st.st_mode)) return "";
    const std::optional<std::string> next = LinkTarget(path);
    if (!next) return "";
    path = *next;
  }
  return "";
}

mode_t DefaultMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// How the bytes for a target get there.
enum class TWriteWay {
  kDescriptor,  // through an open descriptor of this process that the name stands for
  kInPlace,     // written into the existing device or pipe
  kReplace,     // a new file renamed over `file`, or made there
};

struct TTarget {
  TWriteWay way = TWriteWay::kReplace;
  int descriptor = -1;    // for kDescriptor
  std::string file;       // for kReplace: the file to replace, through a link the linked one
  mode_t mode = 0;        // for kReplace: the permissions the new file gets
  bool replaces = false;  // for kReplace: whether a file is there, whose owner the new one keeps
  uid_t owner = 0;
  gid_t group = 0;
};

// Why a target that exists but is neither a regular file nor a device or pipe to write into
// is refused.
std::string WhyNotWritable(mode_t mode) {
  if (S_ISDIR(mode)) return Why(EISDIR);
  if (S_ISBLK(mode)) return "Is a block device";
  if (S_ISSOCK(mode)) return "Is a socket";
  return "Is not a regular file";
}

// Sets `target` to replace the existing regular file `fileName` (described by `existing`),
// whose permissions, owner and group the new file takes. Throws Exception("Cannot create file
// <name>: <why>") where the process may not write it: replacing it would go round its
// protection.
void ReplaceExisting(const std::string& fileName, const struct stat& existing, TTarget& target) {
  if (::access(fileName.c_str(), W_OK) != 0) ThrowCannotCreate(fileName, Why(errno));
  target.mode = existing.st_mode & 07777;
  target.replaces = true;
  target.owner = existing.st_uid;
  target.group = existing.st_gid;
}

// How `fileName` is to be written, as TPendingFile describes. Throws
// Exception("Cannot create file <name>: <why>") for a target that may not be written that way.
TTarget ExamineTarget(const std::string& fileName) {
  TTarget target;
  // The usual target, a regular file by its own name, is told by one look: no link leads
  // elsewhere, and the name of a descriptor is a link.
  struct stat own {};
  const bool named = ::lstat(fileName.c_str(), &own) == 0;
  if (named && S_ISREG(own.st_mode)) {
    target.file = fileName;
    ReplaceExisting(fileName, own, target);
    return target;
  }
  target.descriptor = DescriptorNamed(fileName);
  if (target.descriptor >= 0) {
    target.way = TWriteWay::kDescriptor;
    return target;
  }
  target.file = fileName;
  target.mode = DefaultMode();
  struct stat existing {};
  if (::stat(fileName.c_str(), &existing) == 0) {
    if (S_ISCHR(existing.st_mode) || S_ISFIFO(existing.st_mode)) {
      target.way = TWriteWay::kInPlace;
      return target;
    }
    if (!S_ISREG(existing.st_mode)) ThrowCannotCreate(fileName, WhyNotWritable(existing.st_mode));
    ReplaceExisting(fileName, existing, target);
    // Through a link to an existing file, that file is the one to replace, not the link.
    if (named && S_ISLNK(own.st_mode)) {
      char* resolved = ::realpath(fileName.c_str(), nullptr);
      if (resolved != nullptr) {
        target.file = resolved;
        std::free(resolved);
      }
    }
  } else if (errno != ENOENT) {
    // A loop of links, a folder on the way that may not be searched or is a file: there is
    // no place to put a file, and a file put in the place of the name would replace a link.
    ThrowCannotCreate(fileName, Why(errno));
  } else if (const std::string end = EndOfDanglingLink(fileName); !end.empty()) {
    target.file = end;
  }
  return target;
}

// Why a temporary file could not be made for `target` (error `error`): where the target exists,
// the fault lies with the temporary file beside it, not with the target, and the message says
// so (a file in /proc may be written, but no file can be made beside it).
std::string WhyNoTemporaryFile(const TTarget& target, const std::string& pattern, int error) {
  if (!target.replaces) return Why(error);
  return "the temporary file " + pattern + " beside it cannot be made: " + Why(error);
}

// The pattern for mkstemp of a file with a short name of its own in the folder of `file`, so
// that the rename that puts it in place stays within one file system and any name that fits
// the folder works.
std::string TemporaryNameBeside(const std::string& file) {
  const size_t slash = file.rfind('/');
  return (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + ".ept.XXXXXX";
}

}  // namespace

void ReadFilePieces(const std::string& fileName,
                    const std::function<bool(std::string_view piece)>& take) {
  FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) throw Exception("Cannot open file " + fileName + ": " + Why(errno));
  struct stat info {};
  const bool known = ::fstat(file.get(), &info) == 0;
  if (known && S_ISDIR(info.st_mode)) {
    throw Exception("Cannot open file " + fileName + ": " + Why(EISDIR));
  }
  // A regular file comes in one piece, and one more read finds its end; a device or a pipe,
  // or a file too large to take whole, in pieces of 64 KiB.
  constexpr off_t kPiece = 1 << 16;
  constexpr off_t kWholeUpTo = 1 << 24;
  const off_t size = known && S_ISREG(info.st_mode) ? info.st_size : 0;
  const auto bufferSize =
      static_cast<size_t>(size >= kPiece && size < kWholeUpTo ? size + 1 : kPiece);
  // Left uninitialised: read() fills what is looked at.
  const std::unique_ptr<char[]> buffer(new char[bufferSize]);
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer.get(), bufferSize);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Exception("Cannot read file " + fileName + ": " + Why(errno));
    }
    if (n == 0 || !take(std::string_view(buffer.get(), static_cast<size_t>(n)))) return;
  }
}

TPendingFile::TPendingFile(const std::string& fileName) : fileName_(fileName), target_(fileName) {
  const TTarget target = ExamineTarget(fileName);
  if (target.way == TWriteWay::kDescriptor) {
    descriptor_ = target.descriptor;
    return;
  }
  if (target.way == TWriteWay::kInPlace) {
    // Opened only by Store(): a FIFO's open waits for a reader, which may come only later.
    if (::access(fileName.c_str(), W_OK) != 0) ThrowCannotCreate(fileName, Why(errno));
    return;
  }
  target_ = target.file;
  mode_ = target.mode;
  replaces_ = target.replaces;
  owner_ = target.owner;
  group_ = target.group;

  // The new content goes to a file of its own beside the target.
  temporary_ = TemporaryNameBeside(target_);
  const std::string pattern = temporary_;
  temporaryFd_ = MakeTemporaryFile(temporary_, pendingSlot_);
  if (temporaryFd_ < 0) {
    const int error = errno;
    temporary_.clear();
    ThrowCannotCreate(fileName, WhyNoTemporaryFile(target, pattern, error));
  }
}

void TPendingFile::Store(std::string_view bytes) {
  // REQUIRES: not stored yet.
  assert(!stored_);
  stored_ = true;
  bytes_ = bytes;
  if (descriptor_ >= 0) {
    fd_ = ::fcntl(descriptor_, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) ThrowCannotCreate(fileName_, Why(errno));
    return;
  }
  if (inPlace()) {
    // No O_TRUNC: a device or a pipe has no content to cut, and a name such as /dev/stdout
    // may lead to a file that the caller's shell opened for appending.
    fd_ = ::open(fileName_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) ThrowCannotCreate(fileName_, Why(errno));
    return;
  }
  FileDescriptor file(temporaryFd_);
  temporaryFd_ = -1;
  int error = WriteAll(file.get(), bytes);
  // The owner first: a change of owner clears the set-user and set-group bits, which the
  // permissions then give back where they were.
  if (error == 0 && replaces_ && ::fchown(file.get(), owner_, group_) != 0) {
    (void)::fchown(file.get(), static_cast<uid_t>(-1), group_);  // a user's own group
  }
  if (error == 0 && ::fchmod(file.get(), mode_) != 0) error = errno;
  if (error == 0 && ::fsync(file.get()) != 0 && errno != EINVAL) error = errno;
  if (file.Close() != 0 && error == 0) error = errno;
  if (error != 0) {
    RemoveTemporaryFile(temporary_, pendingSlot_);
    temporary_.clear();
    throw Exception("Cannot write file " + fileName_ + ": " + Why(error));
  }
  bytes_ = {};
}

TPendingFile::~TPendingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (temporaryFd_ >= 0) ::close(temporaryFd_);
  if (!committed_ && !temporary_.empty()) RemoveTemporaryFile(temporary_, pendingSlot_);
}

void TPendingFile::Commit() {
  // REQUIRES: stored, and not committed yet.
  assert(stored_ && !committed_);
  int error = 0;
  if (inPlace()) {
    error = WriteAll(fd_, bytes_);
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
  } else {
    error = RenameTemporaryFile(temporary_, target_, pendingSlot_);
  }
  if (error != 0) throw Exception("Cannot write file " + fileName_ + ": " + Why(error));
  committed_ = true;
}

namespace {

TFileIdentity IdentityOf(const struct stat& info) {
  TFileIdentity identity;
  if (S_ISREG(info.st_mode)) {
    identity.kind = TFileKind::kRegular;
  } else if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) {
    identity.kind = TFileKind::kStream;
  } else {
    identity.kind = TFileKind::kOther;
  }
  identity.known = true;
  identity.volume = static_cast<std::uint64_t>(info.st_dev);
  identity.index = static_cast<std::uint64_t>(info.st_ino);
  return identity;
}

}  // namespace

TFileIdentity IdentifyFile(const std::string& fileName) {
  struct stat info {};
  if (::stat(fileName.c_str(), &info) != 0) return {};
  return IdentityOf(info);
}

namespace {

int DescriptorOf(TStandardStream stream) {
  switch (stream) {
    case TStandardStream::kInput:
      return STDIN_FILENO;
    case TStandardStream::kOutput:
      return STDOUT_FILENO;
    case TStandardStream::kError:
      return STDERR_FILENO;
  }
  return -1;
}

}  // namespace

TFileIdentity IdentifyStandardStream(TStandardStream stream) {
  struct stat info {};
  if (::fstat(DescriptorOf(stream), &info) != 0) return {};
  return IdentityOf(info);
}

bool IsSamePlace(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code unused;
  return fs::weakly_canonical(fs::absolute(a, unused), unused) ==
         fs::weakly_canonical(fs::absolute(b, unused), unused);
}

std::filesystem::path PathOfName(const std::string& fileName) { return fileName; }

std::string NameOfPath(const std::filesystem::path& path) { return path.string(); }

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void PrepareStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one: the ones below it are open by now.
    const int held = ::open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY));
    if (held > fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

int WriteStandardStream(TStandardStream stream, std::string_view bytes) {
  // REQUIRES: an output stream.
  assert(stream != TStandardStream::kInput);
  return WriteAll(DescriptorOf(stream), bytes);
}

int CloseStandardOutput() { return ::close(STDOUT_FILENO) == 0 ? 0 : errno; }

void RemovePendingFilesOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemovePendingFilesAndEnd;
  sigemptyset(&action.sa_mask);
  for (const int other : kEndingSignals) sigaddset(&action.sa_mask, other);
  action.sa_flags = SA_RESETHAND;
  // Each handler is set in one call that also returns the action before it, and one that was
  // ignored is ignored again at once; the signals are held back meanwhile, so that none reaches
  // the handler in between, and ignoring one again drops any that came.
  const TSignalsHeld held;
  for (const int signal : kEndingSignals) {
    struct sigaction previous {};
    if (::sigaction(signal, &action, &previous) == 0 && previous.sa_handler == SIG_IGN) {
      ::sigaction(signal, &previous, nullptr);
    }
  }
  // The write that goes past the limit fails with EFBIG, and the save says so and cleans up.
  ::signal(SIGXFSZ, SIG_IGN);
}

std::string_view EarlyEndHelp() {
  return "A reader that stops before the end (eptable names t.hp | head -1) ends eptable by\n"
         "SIGPIPE, with no message: the shell's status is 141. A signal that ends eptable while\n"
         "it saves (Ctrl-C, SIGTERM, SIGHUP) leaves the target as it was and no temporary file\n"
         "beside it.";
}

std::string EntryNameOfArgument(const std::string& argument) { return argument; }

}  // namespace ept
