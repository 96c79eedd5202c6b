#pragma once

// Standard output and standard error as eptable writes them. std::cout loses the reason of a
// failed write; this stream keeps it, so that "Cannot write standard output" can say why. Both
// streams reach the system through the file layer's one writer (WriteStandardStream), so that
// a console shows every text, messages too, in the same characters.

#include <ostream>
#include <streambuf>
#include <string>

#include "io/file_io.h"

namespace ept {

/// An output stream with a buffer of its own, written straight to the descriptor of standard
/// output or of standard error (WriteStandardStream). Standard error's is written as each line
/// ends, in one write with what came before it, so that a message is out, whole, before the
/// program goes on: a message put together by several output operations reaches a terminal or
/// a log in one piece. A text without a line end waits for the next line end or flush.
class TStandardOutput : public std::ostream {
 public:
  /// REQUIRES: `stream` is kOutput or kError.
  explicit TStandardOutput(TStandardStream stream = TStandardStream::kOutput);
  TStandardOutput(const TStandardOutput&) = delete;
  TStandardOutput& operator=(const TStandardOutput&) = delete;
  ~TStandardOutput() override;

  /// The errno of the first write (or close) that failed, 0 while none did.
  int error() const { return buffer_.error; }
  /// Writes what is buffered and closes the descriptor, where a late write error (a full disk
  /// on a network file system) shows. Returns error().
  int Close();

 private:
  struct Buffer : std::streambuf {
    explicit Buffer(TStandardStream which);
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;
    // Standard error: takes `n` bytes at `s`, and writes what it holds where they end a line.
    bool Hold(const char* s, size_t n);
    bool Drain();
    // Whether the stream is written as each line ends (standard error).
    bool ByLine() const { return stream == TStandardStream::kError; }

    TStandardStream stream;
    int error = 0;
    bool closed = false;
    size_t held = 0;  // standard error: the bytes of `data` not written yet
    char data[1 << 16];
  };
  Buffer buffer_;
};

/// Flushes `out`. Returns "" when every write to it succeeded, otherwise
/// "Cannot write standard output: <why>" (the system's reason for a TStandardOutput).
std::string StandardOutputFault(std::ostream& out);

}  // namespace ept
