#pragma once

// Standard output as eptable writes it. std::cout loses the reason of a failed write; this
// stream keeps it, so that "Cannot write standard output" can say why.

#include <ostream>
#include <streambuf>
#include <string>

namespace ept {

/// An output stream with a buffer of its own, written straight to standard output's descriptor
/// (WriteStandardOutput), bytes as they are.
class TStandardOutput : public std::ostream {
 public:
  TStandardOutput();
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
    Buffer();
    int_type overflow(int_type c) override;
    int sync() override;
    bool Drain();

    int error = 0;
    bool closed = false;
    char data[1 << 16];
  };
  Buffer buffer_;
};

/// Flushes `out`. Returns "" when every write to it succeeded, otherwise
/// "Cannot write standard output: <why>" (the system's reason for a TStandardOutput).
std::string StandardOutputFault(std::ostream& out);

}  // namespace ept
