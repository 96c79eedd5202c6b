// How eptable's standard streams reach their descriptors: standard error a whole line per
// write, as each line ends, and standard output when flushed. The descriptor is put on a
// socket that keeps the bounds of each write, so that the test sees every write as it was made.

#include "cli/standard_output.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace ept {
namespace {

#ifndef _WIN32

// Puts one end of a socket pair that keeps message bounds at descriptor `fd` for its life;
// Writes() gives what was written since, one string a write.
class TWritesOf {
 public:
  explicit TWritesOf(int fd) : fd_(fd) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) != 0) return;
    const int bufferBytes = 1 << 20;
    ::setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof bufferBytes);
    ::setsockopt(ends[1], SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
    saved_ = ::dup(fd);
    ::dup2(ends[0], fd);
    ::close(ends[0]);
    reader_ = ends[1];
  }
  TWritesOf(const TWritesOf&) = delete;
  TWritesOf& operator=(const TWritesOf&) = delete;
  ~TWritesOf() {
    if (saved_ >= 0) {
      ::dup2(saved_, fd_);
      ::close(saved_);
    }
    if (reader_ >= 0) ::close(reader_);
  }
  bool ready() const { return reader_ >= 0 && saved_ >= 0; }

  std::vector<std::string> Writes() {
    std::vector<std::string> writes;
    std::string packet(1 << 18, '\0');
    for (;;) {
      const ssize_t n = ::recv(reader_, packet.data(), packet.size(), MSG_DONTWAIT);
      if (n < 0) break;
      writes.emplace_back(packet.data(), static_cast<size_t>(n));
    }
    return writes;
  }

 private:
  int fd_;
  int saved_ = -1;
  int reader_ = -1;
};

const std::string kLong = std::string(70000, 'x') + "\n";

struct TWriteCase {
  const char* what;
  TStandardStream stream;
  std::function<void(std::ostream&)> write;
  std::vector<std::string> writesAfter;  // the writes made by `write`, before any flush
  std::vector<std::string> writesOnFlush;
};

const std::vector<TWriteCase> kWriteCases = {
    {"a message put together in pieces leaves in one write",
     TStandardStream::kError,
     [](std::ostream& s) {
       s << "eptable: warning: "
         << "l.a"
         << ":" << 12 << ": too long" << '\n';
     },
     {"eptable: warning: l.a:12: too long\n"},
     {}},
    {"each line leaves as it ends, with what came before it in the same piece",
     TStandardStream::kError,
     [](std::ostream& s) {
       s << "eptable: one\n";
       s << "eptable: "
         << "two\n"
         << "eptable: three\n";
     },
     {"eptable: one\n", "eptable: two\n", "eptable: three\n"},
     {}},
    {"a text without a line end waits for the flush",
     TStandardStream::kError,
     [](std::ostream& s) {
       s << "eptable: "
         << "no end";
     },
     {},
     {"eptable: no end"}},
    {"a line longer than the buffer keeps every byte, in order",
     TStandardStream::kError,
     [](std::ostream& s) { s << kLong; },
     {kLong.substr(0, 1 << 16), kLong.substr(1 << 16)},
     {}},
    {"standard output waits for the flush, whatever its line ends",
     TStandardStream::kOutput,
     [](std::ostream& s) {
       s << "one\n"
         << "two\n";
     },
     {},
     {"one\ntwo\n"}},
};

TEST(TStandardOutputTest, WritesAsEachStreamShould) {
  for (const TWriteCase& c : kWriteCases) {
    const int fd = c.stream == TStandardStream::kError ? STDERR_FILENO : STDOUT_FILENO;
    if (c.stream == TStandardStream::kOutput) std::fflush(stdout);
    TWritesOf writes(fd);
    ASSERT_TRUE(writes.ready()) << c.what;
    TStandardOutput stream(c.stream);
    c.write(stream);
    const std::vector<std::string> after = writes.Writes();
    stream.flush();
    const std::vector<std::string> onFlush = writes.Writes();
    EXPECT_TRUE(stream.good()) << c.what;
    EXPECT_EQ(after, c.writesAfter) << c.what;
    EXPECT_EQ(onFlush, c.writesOnFlush) << c.what;
  }
}

#else

TEST(TStandardOutputTest, WritesAsEachStreamShould) {
  GTEST_SKIP() << "the writes are watched through a POSIX socket pair";
}

#endif

}  // namespace
}  // namespace ept
