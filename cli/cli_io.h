#pragma once

// Files as the commands name them: "-" stands for standard input or standard output.

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace ept {

inline constexpr std::string_view kStdio = "-";

/// How messages name the file: "standard input" or "standard output" for "-".
std::string DisplayName(const std::string& name, bool output);

/// The text of the entry point list (or of the names file) `name`, or of `in` for "-": up to
/// its first NUL, and no more entry lines than a table holds (ReadListFile). Throws Exception
/// naming the file.
std::string ReadInputBytes(const std::string& name, std::istream& in);

/// The bytes of `name` (or of `in` for "-"), a table file or a list (ReadListOrTableFile): a
/// table read no further than the longest table, a list as ReadInputBytes reads it.
std::string ReadListOrTableBytes(const std::string& name, std::istream& in);

/// Writes `bytes` as the whole file `name` (see WriteFileReplacing), or to `out` for "-". Throws
/// Exception naming the file; a failed write to `out` is left to the command's check of
/// standard output.
void WriteOutputBytes(const std::string& name, std::string_view bytes, std::ostream& out);

/// Whether writing the output `output` would replace the input `input`: both name one regular
/// file, compared by device and inode, so links and other spellings of a name are caught. "-"
/// as the input is standard input; "-" as the output replaces nothing.
bool WouldReplace(const std::string& output, const std::string& input);

/// Whether the outputs `a` and `b` are one file of any kind (a device, a pipe, a regular file),
/// compared by device and inode; "-" is standard output. Two names of files that do not exist
/// yet are one file when they lead to the same place.
bool SameOutput(const std::string& a, const std::string& b);

/// Whether the output `name` goes to standard output: "-", or another name of the file, pipe
/// or device that standard output is (/dev/stdout, a file the shell redirected it to). A
/// command that writes such an output leaves its report to standard error.
bool GoesToStandardOutput(const std::string& name);

/// Whether the input `name` is a pipe or a device (a FIFO, "<(...)", /dev/stdin): a name that,
/// with another extension, names no file to make. "-" is not; a file that is not there is not.
bool IsPipeOrDevice(const std::string& name);

}  // namespace ept
