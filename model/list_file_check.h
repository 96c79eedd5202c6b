#pragma once

// Whether the bytes of a file opened as an entry point list can be one, and if not, what the
// file looks like instead: an empty file, UTF-16 text, an entry point table, a binary file.

#include <cstddef>
#include <string>
#include <string_view>

namespace ept {

/// Why the file of `bytes`, of which the load filter kept `entryLines` lines, is no entry point
/// list, with a hint at what it is; empty when it may be one. UTF-16 text and an HP 48 object
/// file are named whatever the filter kept (their NUL bytes end the text early); any other
/// file is refused only when no line of it begins with "=".
std::string NotAListReason(std::string_view bytes, std::size_t entryLines);

}  // namespace ept
