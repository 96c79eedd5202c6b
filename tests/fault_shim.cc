// Loaded into eptable with LD_PRELOAD by the robustness tests, it makes the file system fail
// the way a full disk or a failing one does. EPT_FAULT chooses the fault, for regular files
// only (standard output and error keep working):
//   enospc  the first write stores half of its bytes, every later one fails with ENOSPC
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

bool IsRegularFile(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

template <typename F>
F Next(const char* symbol) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, symbol));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  static bool full = false;
  if (Fault("enospc") && IsRegularFile(fd)) {
    if (full || count < 2) {
      errno = ENOSPC;
      return -1;
    }
    full = true;
    return next(fd, buffer, count / 2);
  }
  return next(fd, buffer, count);
}

extern "C" int fsync(int fd) {
  static const auto next = Next<int (*)(int)>("fsync");
  if (Fault("fsync") && IsRegularFile(fd)) {
    errno = EIO;
    return -1;
  }
  return next(fd);
}

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  static const auto next = Next<ssize_t (*)(int, void*, size_t)>("read");
  if (Fault("read") && IsRegularFile(fd)) {
    errno = EIO;
    return -1;
  }
  return next(fd, buffer, count);
}
