#include "model/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/exception.h"

namespace ept {

namespace {

std::string Why(int error) { return std::strerror(error); }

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
  int descriptor = -1;  // for kDescriptor
  std::string file;     // for kReplace: the file to replace, through a link the linked one
  mode_t mode = 0;      // for kReplace: the permissions the new file gets
};

// How `fileName` is to be written, as TPendingFile describes. Throws
// Exception("Cannot create file <name>") for a target that may not be written that way.
TTarget ExamineTarget(const std::string& fileName) {
  TTarget target;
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
    // Replacing a file we may not write would go round its protection.
    if (!S_ISREG(existing.st_mode) || ::access(fileName.c_str(), W_OK) != 0) {
      throw Exception("Cannot create file " + fileName);
    }
    target.mode = existing.st_mode & 07777;
    // Through a link to an existing file, that file is the one to replace, not the link.
    struct stat link {};
    if (::lstat(fileName.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      char* resolved = ::realpath(fileName.c_str(), nullptr);
      if (resolved != nullptr) {
        target.file = resolved;
        std::free(resolved);
      }
    }
  } else if (const std::string end = EndOfDanglingLink(fileName); !end.empty()) {
    target.file = end;
  }
  return target;
}

// The pattern for mkstemp of a file with a short name of its own in the folder of `file`, so
// that the rename that puts it in place stays within one file system and any name that fits
// the folder works.
std::string TemporaryNameBeside(const std::string& file) {
  const size_t slash = file.rfind('/');
  return (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + ".ept.XXXXXX";
}

}  // namespace

std::string ReadFileBytes(const std::string& fileName) {
  FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) throw Exception("Cannot open file " + fileName + ": " + Why(errno));
  struct stat info {};
  if (::fstat(file.get(), &info) == 0 && S_ISDIR(info.st_mode)) {
    throw Exception("Cannot open file " + fileName + ": " + Why(EISDIR));
  }

  std::string bytes;
  if (info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Exception("Cannot read file " + fileName + ": " + Why(errno));
    }
    if (n == 0) break;
    bytes.append(buffer.data(), static_cast<size_t>(n));
  }
  return bytes;
}

TPendingFile::TPendingFile(const std::string& fileName, std::string_view bytes)
    : fileName_(fileName), target_(fileName), bytes_(bytes) {
  const std::string cannotCreate = "Cannot create file " + fileName;
  const TTarget target = ExamineTarget(fileName);
  if (target.way == TWriteWay::kDescriptor) {
    fd_ = ::fcntl(target.descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) throw Exception(cannotCreate);
    return;
  }
  if (target.way == TWriteWay::kInPlace) {
    // No O_TRUNC: a device or a pipe has no content to cut, and a name such as /dev/stdout
    // may lead to a file that the caller's shell opened for appending.
    fd_ = ::open(fileName.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) throw Exception(cannotCreate);
    return;
  }
  target_ = target.file;
  const mode_t mode = target.mode;

  // The new content goes to a file of its own beside the target.
  temporary_ = TemporaryNameBeside(target_);
  FileDescriptor file(::mkstemp(temporary_.data()));
  if (file.get() < 0) {
    temporary_.clear();
    throw Exception(cannotCreate);
  }

  int error = WriteAll(file.get(), bytes);
  if (error == 0 && ::fchmod(file.get(), mode) != 0) error = errno;
  if (error == 0 && ::fsync(file.get()) != 0 && errno != EINVAL) error = errno;
  if (file.Close() != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
    throw Exception("Cannot write file " + fileName + ": " + Why(error));
  }
  bytes_ = {};
}

TPendingFile::~TPendingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

void TPendingFile::Commit() {
  // REQUIRES: not committed yet.
  assert(!committed_);
  int error = 0;
  if (inPlace()) {
    error = WriteAll(fd_, bytes_);
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
  } else if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) throw Exception("Cannot write file " + fileName_ + ": " + Why(error));
  committed_ = true;
}

void CheckFileWritable(const std::string& fileName) {
  const TTarget target = ExamineTarget(fileName);
  bool writable = true;
  if (target.way == TWriteWay::kInPlace) {
    writable = ::access(fileName.c_str(), W_OK) == 0;
  } else if (target.way == TWriteWay::kReplace) {
    std::string probe = TemporaryNameBeside(target.file);
    const int fd = ::mkstemp(probe.data());
    writable = fd >= 0;
    if (writable) {
      ::close(fd);
      ::unlink(probe.c_str());
    }
  }
  if (!writable) throw Exception("Cannot create file " + fileName);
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

TFileIdentity IdentifyStandardStream(TStandardStream stream) {
  struct stat info {};
  const int fd = stream == TStandardStream::kInput ? STDIN_FILENO : STDOUT_FILENO;
  if (::fstat(fd, &info) != 0) return {};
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

int WriteStandardOutput(std::string_view bytes) { return WriteAll(STDOUT_FILENO, bytes); }

int CloseStandardOutput() { return ::close(STDOUT_FILENO) == 0 ? 0 : errno; }

}  // namespace ept
