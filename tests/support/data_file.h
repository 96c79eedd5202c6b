#pragma once

// The bytes of a file that a test of the core reads as its data (a sample list of the shared
// data): the core itself takes bytes and reads no file.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace ept {

/// The whole of the file `path`. Throws std::runtime_error naming it when it cannot be read.
inline std::string DataFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

}  // namespace ept
