#pragma once

// Nibble fields written straight into packed bytes, two nibbles a byte: nibble 2k in the low
// half of byte k, nibble 2k + 1 in its high half, as the HP 48 binary object file holds them.
// A field of n nibbles holds its value least significant nibble first.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ept {

/// Writes fields one after the other from a nibble position on. The writer ORs its nibbles into
/// bytes that must be 0 where it writes, so writers of neighbouring stretches may share a byte
/// and may run in any order. Nibbles gather in a 64-bit word that goes out 8 bytes at a time.
/// REQUIRES: 8 bytes of room past the last byte written.
class TPackedNibbleWriter {
 public:
  TPackedNibbleWriter(unsigned char* bytes, std::int64_t nibblePosition)
      : out_(bytes + nibblePosition / 2), pending_(static_cast<int>(nibblePosition % 2)) {}
  TPackedNibbleWriter(const TPackedNibbleWriter&) = delete;
  TPackedNibbleWriter& operator=(const TPackedNibbleWriter&) = delete;

  /// The `count` lowest nibbles of `value`.  REQUIRES: 1 <= count <= 15.
  void Put(std::uint64_t value, int count) {
    value &= (std::uint64_t{1} << (4 * count)) - 1;
    word_ |= value << (4 * pending_);
    const int total = pending_ + count;
    if (total >= 16) {
      Store(8);
      // pending_ >= 1 here, so the shift is below 64.
      word_ = value >> (4 * (16 - pending_));
      pending_ = total - 16;
    } else {
      pending_ = total;
    }
  }

  /// Each byte as 2 nibbles, its low half first: 7 bytes a field.
  void PutBytes(const char* data, std::size_t size) {
    while (size > 0) {
      const std::size_t take = size < 7 ? size : 7;
      std::uint64_t word = 0;
      for (std::size_t k = take; k-- > 0;) word = word << 8 | static_cast<unsigned char>(data[k]);
      Put(word, static_cast<int>(2 * take));
      data += take;
      size -= take;
    }
  }

  /// Writes out the nibbles still gathered.
  void Finish() {
    Store(static_cast<std::size_t>(pending_ + 1) / 2);
    word_ = 0;
    pending_ = 0;
  }

 private:
  void Store(std::size_t bytes) {
    if constexpr (std::endian::native == std::endian::little) {
      if (bytes == 8) {
        std::uint64_t old;
        std::memcpy(&old, out_, 8);
        old |= word_;
        std::memcpy(out_, &old, 8);
        out_ += 8;
        return;
      }
    }
    for (std::size_t k = 0; k < bytes; ++k) out_[k] |= static_cast<unsigned char>(word_ >> (8 * k));
    out_ += bytes;
  }

  unsigned char* out_;
  std::uint64_t word_ = 0;
  int pending_;  // nibbles gathered in word_, from its low end; 0..15
};

}  // namespace ept
