// Loaded into eptable with LD_PRELOAD by the robustness tests, it makes the file system fail
// the way a full disk or a failing one does. EPT_FAULT chooses the fault, for regular files
// other than standard input, output and error (those keep working, whatever they are):
//   enospc  the first write stores half of its bytes, every later one fails with ENOSPC
//   enospc2 the first file written takes every byte, writes to any other fail with ENOSPC
//   fsync   fsync fails with EIO
//   read    read fails with EIO

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool Fault(const char* name) {
  const char* fault = std::getenv("EPT_FAULT");
  return fault != nullptr && std::strcmp(fault, name) == 0;
}

bool Faulty(int fd) {
  struct stat info {};
  return fd > STDERR_FILENO && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

template <typename F>
F Next(const char* symbol) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, symbol));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  static bool full = false;
  if (Fault("enospc") && Faulty(fd)) {
    if (full || count < 2) {
      errno = ENOSPC;
      return -1;
    }
    full = true;
    return next(fd, buffer, count / 2);
  }
  static ino_t first = 0;
  struct stat info {};
  if (Fault("enospc2") && Faulty(fd) && ::fstat(fd, &info) == 0) {
    if (first == 0) first = info.st_ino;
    if (info.st_ino != first) {
      errno = ENOSPC;
      return -1;
    }
  }
  return next(fd, buffer, count);
}

extern "C" int fsync(int fd) {
  static const auto next = Next<int (*)(int)>("fsync");
  if (Fault("fsync") && Faulty(fd)) {
    errno = EIO;
    return -1;
  }
  return next(fd);
}

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  static const auto next = Next<ssize_t (*)(int, void*, size_t)>("read");
  if (Fault("read") && Faulty(fd)) {
    errno = EIO;
    return -1;
  }
  return next(fd, buffer, count);
}
