#include "cli/cli_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>

#include "model/exception.h"
#include "model/file_io.h"
#include "model/tentry.h"

namespace ept {

std::string DisplayName(const std::string& name, bool output) {
  if (name != kStdio) return name;
  return output ? "standard output" : "standard input";
}

std::string ReadInputBytes(const std::string& name, std::istream& in) {
  if (name != kStdio) return ReadFileBytes(name);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw Exception("Cannot read standard input");
  return bytes;
}

void WriteOutputBytes(const std::string& name, std::string_view bytes, std::ostream& out) {
  if (name != kStdio) return WriteFileReplacing(name, bytes);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace {

// The file `name` stands for ("-": the descriptor `stdioFd`), or false when there is none.
bool StatOf(const std::string& name, int stdioFd, struct stat& info) {
  if (name == kStdio) return ::fstat(stdioFd, &info) == 0;
  return ::stat(name.c_str(), &info) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool WouldReplace(const std::string& output, const std::string& input) {
  struct stat out {};
  struct stat in {};
  if (output == kStdio || !StatOf(output, STDOUT_FILENO, out) || !S_ISREG(out.st_mode)) {
    return false;
  }
  return StatOf(input, STDIN_FILENO, in) && SameFile(out, in);
}

bool SameOutput(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  const bool firstExists = StatOf(a, STDOUT_FILENO, first);
  const bool secondExists = StatOf(b, STDOUT_FILENO, second);
  if (firstExists && secondExists) return SameFile(first, second);
  if (firstExists || secondExists || a == kStdio || b == kStdio) return false;
  // Two names of files still to be made: the same place in the same folder.
  namespace fs = std::filesystem;
  std::error_code unused;
  return fs::weakly_canonical(fs::absolute(a, unused), unused) ==
         fs::weakly_canonical(fs::absolute(b, unused), unused);
}

TEntryTable ReadTableFile(const std::string& name, std::istream& in) {
  const std::string bytes = ReadInputBytes(name, in);
  try {
    return ReadEntryTable(bytes);
  } catch (const TableError& e) {
    throw Exception(DisplayName(name, false) + ": " + e.what());
  }
}

}  // namespace ept
