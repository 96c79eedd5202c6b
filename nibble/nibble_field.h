#pragma once

// Fields of nibbles (4-bit values) held one a cell, as a reader of an HP 48 binary object file
// unpacks them. A field of n nibbles holds its value least significant nibble first.

#include <cstdint>
#include <string_view>
#include <vector>

namespace ept {

/// The value of the `count`-nibble field in cells[0..count-1]; each cell's low 4 bits count.
/// REQUIRES: count <= 15, so the value stays non-negative.
inline std::int64_t ReadNibbleField(const std::uint8_t* cells, int count) {
  std::int64_t value = 0;
  for (int k = count - 1; k >= 0; --k) value = value << 4 | (cells[k] & 15);
  return value;
}

/// The cells of packed bytes: two a byte, the low half first.
std::vector<std::uint8_t> UnpackNibbles(std::string_view bytes);

}  // namespace ept
