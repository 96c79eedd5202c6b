#pragma once

#include <string>
#include <string_view>

namespace ept {

/// The whole content of a file, as bytes. Throws Exception("Cannot open file <name>: <why>")
/// or Exception("Cannot read file <name>: <why>").
std::string ReadFileBytes(const std::string& fileName);

/// Writes `bytes` as the whole content of `fileName`. The bytes go to a new file in the same
/// folder, which is flushed, closed and then renamed over the target, so a failure at any step
/// leaves an existing file of that name exactly as it was and leaves no partial file behind.
/// A file that replaces another keeps its permissions; a new one gets those of the umask.
/// Throws Exception("Cannot create file <name>") when the file cannot be created (no such
/// folder, no right to write there, an existing file that may not be written), and
/// Exception("Cannot write file <name>: <why>") when the bytes cannot all be stored.
void WriteFileReplacing(const std::string& fileName, std::string_view bytes);

}  // namespace ept
