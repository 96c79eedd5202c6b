#include "cli/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ept {

void HoldClosedStandardDescriptors() {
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

TStandardOutput::Buffer::Buffer() { setp(data, data + sizeof data); }

TStandardOutput::Buffer::int_type TStandardOutput::Buffer::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int TStandardOutput::Buffer::sync() { return Drain() ? 0 : -1; }

bool TStandardOutput::Buffer::Drain() {
  const char* next = pbase();
  size_t left = static_cast<size_t>(pptr() - pbase());
  while (left > 0 && error == 0) {
    if (closed) {
      error = EBADF;
      break;
    }
    const ssize_t n = ::write(STDOUT_FILENO, next, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    next += n;
    left -= static_cast<size_t>(n);
  }
  // After a failure the rest is dropped: the stream stays failed and says why.
  setp(data, data + sizeof data);
  return error == 0;
}

TStandardOutput::TStandardOutput() : std::ostream(nullptr) { rdbuf(&buffer_); }

TStandardOutput::~TStandardOutput() { buffer_.Drain(); }

int TStandardOutput::Close() {
  flush();
  if (!buffer_.closed) {
    buffer_.closed = true;
    if (::close(STDOUT_FILENO) != 0 && buffer_.error == 0) buffer_.error = errno;
  }
  if (buffer_.error != 0) setstate(std::ios::badbit);
  return buffer_.error;
}

std::string StandardOutputFault(std::ostream& out) {
  out.flush();
  if (out) return "";
  const auto* standard = dynamic_cast<const TStandardOutput*>(&out);
  const int error = standard != nullptr && standard->error() != 0 ? standard->error() : EIO;
  return std::string("Cannot write standard output: ") + std::strerror(error);
}

}  // namespace ept
