#include "cli/standard_output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "io/file_io.h"

namespace ept {

// Standard output collects its bytes in the put area, written when it is full or flushed.
// Standard error has none, so that every byte comes through overflow or xsputn, which see
// where a line ends.
TStandardOutput::Buffer::Buffer(TStandardStream which) : stream(which) {
  if (!ByLine()) setp(data, data + sizeof data);
}

TStandardOutput::Buffer::int_type TStandardOutput::Buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) {
    return Drain() ? traits_type::not_eof(c) : traits_type::eof();
  }
  const char byte = traits_type::to_char_type(c);
  if (ByLine()) return Hold(&byte, 1) ? c : traits_type::eof();
  if (!Drain()) return traits_type::eof();
  *pptr() = byte;
  pbump(1);
  return c;
}

std::streamsize TStandardOutput::Buffer::xsputn(const char* s, std::streamsize n) {
  if (!ByLine()) return std::streambuf::xsputn(s, n);
  return Hold(s, static_cast<size_t>(n)) ? n : 0;
}

bool TStandardOutput::Buffer::Hold(const char* s, size_t n) {
  for (size_t at = 0; at < n;) {
    if (held == sizeof data && !Drain()) return false;
    const size_t take = std::min(n - at, sizeof data - held);
    std::memcpy(data + held, s + at, take);
    held += take;
    at += take;
  }
  if (std::memchr(s, '\n', n) != nullptr) return Drain();
  return error == 0;
}

int TStandardOutput::Buffer::sync() { return Drain() ? 0 : -1; }

bool TStandardOutput::Buffer::Drain() {
  const size_t size = ByLine() ? held : static_cast<size_t>(pptr() - pbase());
  if (size > 0 && error == 0) error = closed ? EBADF : WriteStandardStream(stream, {data, size});
  // After a failure the rest is dropped: the stream stays failed and says why.
  if (ByLine()) {
    held = 0;
  } else {
    setp(data, data + sizeof data);
  }
  return error == 0;
}

TStandardOutput::TStandardOutput(TStandardStream stream) : std::ostream(nullptr), buffer_(stream) {
  rdbuf(&buffer_);
}

TStandardOutput::~TStandardOutput() { buffer_.Drain(); }

int TStandardOutput::Close() {
  flush();
  if (!buffer_.closed) {
    buffer_.closed = true;
    const int closeError = CloseStandardOutput();
    if (buffer_.error == 0) buffer_.error = closeError;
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
