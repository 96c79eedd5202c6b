#include "cli/cli_io.h"

#include <cstdio>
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
  out.flush();
  if (!out) throw Exception("Cannot write standard output");
}

TEntryTable ReadTableFile(const std::string& name, std::istream& in) {
  const std::string bytes = ReadInputBytes(name, in);
  try {
    return ReadEntryTable(bytes);
  } catch (const TableError& e) {
    throw Exception(DisplayName(name, false) + ": " + e.what());
  }
}

std::optional<std::int32_t> ParseAddress(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.empty() || text.size() > 5) return std::nullopt;
  try {
    return static_cast<std::int32_t>(HexToInt64(text));
  } catch (const Exception&) {
    return std::nullopt;
  }
}

}  // namespace ept
