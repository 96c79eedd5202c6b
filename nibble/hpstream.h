#pragma once

// THPStream: an HP 48 object in the making, one nibble (4-bit value) per byte cell, positions
// and sizes counted in nibbles. A value of n nibbles is stored least significant nibble first.
//
// The HP 48 binary object file that SaveToHPFile writes:
//
//   offset  size            content
//   0       8               the ASCII header, "HPHP48-X"
//   8       (N + 1) div 2   the N nibbles, two a byte: nibble 2k in the low half of byte k,
//                           nibble 2k + 1 in its high half (0 when N is odd)
//
// Nothing follows the last byte.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "nibble/tstream.h"

namespace ept {

inline constexpr std::string_view kHP48Header = "HPHP48-X";
/// What an HP 49 or 50 takes as an object rather than as a string.
inline constexpr std::string_view kHP49Header = "HPHP49-X";

class THPStream : public TStream {
 public:
  THPStream() = default;

  /// Throws Exception on a negative size; does not move the position.
  void SetSize(std::int32_t newSize) override;
  std::int32_t Read(void* buffer, std::int32_t count) override;
  std::int32_t Write(const void* buffer, std::int32_t count) override;
  std::int32_t Seek(std::int32_t offset, std::uint16_t origin) override;

  /// Writes the `count` lowest nibbles of `value` (two's complement, arithmetic shift) at the
  /// position, through Write. Returns 1 when a nibble was written, 0 when count <= 0.
  std::int32_t WriteNibbles(std::int32_t count, std::int64_t value);
  /// WriteNibbles(5, value): the low 20 bits of the value.
  std::int32_t Write5(std::int32_t value);
  /// Overwrites `count` existing cells from `position` with the digits of `value`; changes
  /// neither the size nor the position.
  /// REQUIRES: 0 <= position and position + count <= Size().
  void PokeNibbles(std::int32_t position, std::int32_t count, std::int64_t value);
  /// Opens 5 cells at `position`, moving the rest up, and pokes `value` into them. The current
  /// position keeps its number.  REQUIRES: 0 <= position <= Size().
  void Insert5(std::int32_t value, std::int32_t position);

  /// The file image: `header`, then the nibbles packed two a byte. The stream is not changed.
  std::string ToHPFileImage(std::string_view header = kHP48Header) const;
  /// Writes the file image to `fileName`. The file is replaced only once it is written in full:
  /// a failure leaves an existing file of that name as it was. Throws Exception("Cannot create
  /// file <name>") when the file cannot be created, and an Exception naming the file when it
  /// cannot be written in full.
  void SaveToHPFile(const std::string& fileName, std::string_view header = kHP48Header) const;

  /// The cells, for readers that check what was written.
  const std::vector<std::uint8_t>& FNibblesView() const { return FNibbles; }

 private:
  std::vector<std::uint8_t> FNibbles;
  std::int32_t FPosition = 0;
};

}  // namespace ept
