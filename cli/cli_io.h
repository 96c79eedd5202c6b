#pragma once

// Files as the commands name them: "-" stands for standard input or standard output.

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "table/table_reader.h"

namespace ept {

inline constexpr std::string_view kStdio = "-";

/// How messages name the file: "standard input" or "standard output" for "-".
std::string DisplayName(const std::string& name, bool output);

/// The bytes of file `name`, or all of `in` for "-". Throws Exception naming the file.
std::string ReadInputBytes(const std::string& name, std::istream& in);

/// Writes `bytes` as the whole file `name`, replacing it only once all is written, or to
/// `out` for "-". Throws Exception naming the file.
void WriteOutputBytes(const std::string& name, std::string_view bytes, std::ostream& out);

/// Reads and checks the table file `name`. Throws Exception naming the file (and, for a table
/// that breaks a rule of the layout, the rule and its place).
TEntryTable ReadTableFile(const std::string& name, std::istream& in);

/// An address as the look-ups take it: one to five hexadecimal digits, optionally after "#".
std::optional<std::int32_t> ParseAddress(std::string_view text);

}  // namespace ept
