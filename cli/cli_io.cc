#include "cli/cli_io.h"

#include "io/file_io.h"
#include "io/file_readers.h"
#include "model/exception.h"
#include "model/tentry.h"

namespace ept {

std::string DisplayName(const std::string& name, bool output) {
  if (name != kStdio) return name;
  return output ? "standard output" : "standard input";
}

std::string ReadInputBytes(const std::string& name, std::istream& in) {
  if (name != kStdio) return ReadListFile(name);
  return ReadListStream(in, DisplayName(name, false));
}

std::string ReadListOrTableBytes(const std::string& name, std::istream& in) {
  if (name != kStdio) return ReadListOrTableFile(name);
  return ReadListOrTableStream(in, DisplayName(name, false));
}

void WriteOutputBytes(const std::string& name, std::string_view bytes, std::ostream& out) {
  if (name != kStdio) return WriteFileReplacing(name, bytes);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace {

// The file `name` stands for: "-" is standard output or standard input as `stdio` says.
TFileIdentity IdentityOf(const std::string& name, TStandardStream stdio) {
  return name == kStdio ? IdentifyStandardStream(stdio) : IdentifyFile(name);
}

}  // namespace

bool WouldReplace(const std::string& output, const std::string& input) {
  if (output == kStdio) return false;
  const TFileIdentity out = IdentifyFile(output);
  return out.kind == TFileKind::kRegular &&
         IsSameFile(out, IdentityOf(input, TStandardStream::kInput));
}

bool SameOutput(const std::string& a, const std::string& b) {
  const TFileIdentity first = IdentityOf(a, TStandardStream::kOutput);
  const TFileIdentity second = IdentityOf(b, TStandardStream::kOutput);
  const bool firstExists = first.kind != TFileKind::kNone;
  const bool secondExists = second.kind != TFileKind::kNone;
  if (firstExists && secondExists) return IsSameFile(first, second);
  if (firstExists || secondExists || a == kStdio || b == kStdio) return false;
  // Two names of files still to be made: the same place in the same folder.
  return IsSamePlace(a, b);
}

bool GoesToStandardOutput(const std::string& name) {
  return name == kStdio || SameOutput(name, std::string(kStdio));
}

bool IsPipeOrDevice(const std::string& name) {
  return name != kStdio && IdentifyFile(name).kind == TFileKind::kStream;
}

}  // namespace ept
