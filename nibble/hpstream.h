#pragma once

// THPStream: an HP 48 object written nibble (4-bit value) by nibble straight into the HP 48
// binary object file that holds it. A value of n nibbles is stored least significant nibble
// first; positions are counted in nibbles from the first nibble after the header.
//
//   offset  size            content
//   0       8               the ASCII header, "HPHP48-X"
//   8       (N + 1) div 2   the N nibbles, two a byte: nibble 2k in the low half of byte k,
//                           nibble 2k + 1 in its high half (0 when N is odd)
//
// Nothing follows the last byte.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ept {

inline constexpr std::string_view kHP48Header = "HPHP48-X";
/// What an HP 49 or 50 takes as an object rather than as a string.
inline constexpr std::string_view kHP49Header = "HPHP49-X";

/// Writes the nibbles of one object in order, once each: the size is known before the first
/// nibble, so the file image is made once at its full size and nothing moves. Nibbles gather
/// in a 64-bit word that goes out 8 bytes at a time.
class THPStream {
 public:
  /// A stream for an object of `nibbles` nibbles, in a file that begins with `header`.
  THPStream(std::string_view header, std::int64_t nibbles);
  THPStream(const THPStream&) = delete;
  THPStream& operator=(const THPStream&) = delete;

  /// Appends the `count` lowest nibbles of `value`.
  /// REQUIRES: 0 <= count <= 15; Position() + count <= the size given.
  void WriteNibbles(int count, std::uint64_t value) {
    value &= (std::uint64_t{1} << (4 * count)) - 1;
    FWord |= value << (4 * FPending);
    const int total = FPending + count;
    if (total >= 16) {
      Store();
      // FPending >= 1 here, so the shift is below 64.
      FWord = value >> (4 * (16 - FPending));
      FPending = total - 16;
    } else {
      FPending = total;
    }
    FPosition += count;
  }
  /// WriteNibbles(5, value): the low 20 bits of the value.
  void Write5(std::int32_t value) { WriteNibbles(5, static_cast<std::uint32_t>(value)); }
  /// Each byte as 2 nibbles, its low half first.
  void WriteBytes(const char* data, std::size_t size) {
    while (size > 0) {
      const std::size_t take = size < 7 ? size : 7;
      std::uint64_t word = 0;
      for (std::size_t k = take; k-- > 0;) word = word << 8 | static_cast<unsigned char>(data[k]);
      WriteNibbles(static_cast<int>(2 * take), word);
      data += take;
      size -= take;
    }
  }

  /// The number of nibbles written.
  std::int64_t Position() const { return FPosition; }

  /// The file image: the header, then the nibbles packed two a byte.
  /// REQUIRES: every nibble of the size given is written.
  std::string TakeHPFileImage();

 private:
  // Writes out the 8 bytes of the gathered word.
  void Store() {
    char* out = FImage.data() + FOut;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out, &FWord, 8);
    } else {
      for (int k = 0; k < 8; ++k) out[k] = static_cast<char>(FWord >> (8 * k));
    }
    FOut += 8;
  }

  std::string FImage;     // the header, the packed nibbles, then 8 spare bytes
  std::size_t FOut;       // the byte of FImage that the gathered word goes to
  std::int64_t FNibbles;  // the object's size
  std::int64_t FPosition = 0;
  std::uint64_t FWord = 0;
  int FPending = 0;  // nibbles gathered in FWord, from its low end; 0..15
};

}  // namespace ept
