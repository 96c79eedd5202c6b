#include "cli/standard_output.h"

#include <cerrno>
#include <cstring>

#include "io/file_io.h"

namespace ept {

TStandardOutput::Buffer::Buffer(TStandardStream which) : stream(which) {
  setp(data, data + sizeof data);
}

TStandardOutput::Buffer::int_type TStandardOutput::Buffer::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int TStandardOutput::Buffer::sync() { return Drain() ? 0 : -1; }

bool TStandardOutput::Buffer::Drain() {
  const size_t size = static_cast<size_t>(pptr() - pbase());
  if (size > 0 && error == 0) error = closed ? EBADF : WriteStandardStream(stream, {pbase(), size});
  // After a failure the rest is dropped: the stream stays failed and says why.
  setp(data, data + sizeof data);
  return error == 0;
}

TStandardOutput::TStandardOutput(TStandardStream stream) : std::ostream(nullptr), buffer_(stream) {
  rdbuf(&buffer_);
  if (stream == TStandardStream::kError) setf(std::ios::unitbuf);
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
