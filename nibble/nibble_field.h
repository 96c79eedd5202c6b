#pragma once

// Fields of nibbles (4-bit values) held one a cell, and the packing of cells two a byte. A
// field of n nibbles holds its value least significant nibble first.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ept {

/// Stores the `count` lowest nibbles of `value` (two's complement, arithmetic shift: a negative
/// value goes on giving 15s) in cells[0..count-1]. Returns cells + count, or cells when
/// count <= 0.
inline std::uint8_t* WriteNibbleField(std::uint8_t* cells, int count, std::int64_t value) {
  for (int k = 0; k < count; ++k) {
    *cells++ = static_cast<std::uint8_t>(value & 15);
    value >>= 4;
  }
  return cells;
}

/// The value of the `count`-nibble field in cells[0..count-1]; each cell's low 4 bits count.
/// REQUIRES: count <= 15, so the value stays non-negative.
inline std::int64_t ReadNibbleField(const std::uint8_t* cells, int count) {
  std::int64_t value = 0;
  for (int k = count - 1; k >= 0; --k) value = value << 4 | (cells[k] & 15);
  return value;
}

/// `header`, then the cells packed two a byte: cell 2k in the low half of byte k, cell 2k + 1
/// in its high half (0 when the count is odd).
std::string PackNibbles(std::string_view header, const std::vector<std::uint8_t>& cells);

/// The cells of packed bytes: two a byte, the low half first.
std::vector<std::uint8_t> UnpackNibbles(std::string_view bytes);

}  // namespace ept
