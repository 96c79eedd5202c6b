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

/// Packs nibbles two a byte into a buffer from a byte boundary on, in order, once each: they
/// gather in a 64-bit word that goes out 8 bytes at a time.
class TNibblePacker {
 public:
  TNibblePacker(const TNibblePacker&) = delete;
  TNibblePacker& operator=(const TNibblePacker&) = delete;

  /// Appends the `count` lowest nibbles of `value`.
  /// REQUIRES: 0 <= count <= 15; the buffer holds the nibbles written, and 8 bytes past them.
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
  /// Appends 16 nibbles: all of `value`, its lowest nibble first.
  void WriteWord(std::uint64_t value) {
    // FPending <= 15, so the shifts are below 64; the nibbles gathered stay as many.
    FWord |= value << (4 * FPending);
    Store();
    FWord = FPending == 0 ? 0 : value >> (64 - 4 * FPending);
    FPosition += 16;
  }
  /// Each of the `size` bytes from `data` as 2 nibbles, its low half first. They are read 8 at
  /// a time as far as `readable` bytes from `data` may be read: a buffer that holds more bytes
  /// than are written (a name held in place) lets the last few go in one read too.
  /// REQUIRES: readable >= size.
  void WriteBytes(const char* data, std::size_t size, std::size_t readable) {
    std::size_t k = 0;
    if constexpr (std::endian::native == std::endian::little) {
      // Byte i of a word read in this byte order holds nibbles 2i and 2i + 1, low half first:
      // the word is the bytes' nibbles in order.
      for (; k + 8 <= size; k += 8) WriteWord(Load8(data + k));
      if (k < size && k + 8 <= readable) {
        WriteNibbles(static_cast<int>(2 * (size - k)), Load8(data + k));
        return;
      }
    }
    while (k < size) {
      const std::size_t take = size - k < 7 ? size - k : 7;
      std::uint64_t word = 0;
      for (std::size_t i = take; i-- > 0;)
        word = word << 8 | static_cast<unsigned char>(data[k + i]);
      WriteNibbles(static_cast<int>(2 * take), word);
      k += take;
    }
  }
  /// WriteBytes of bytes that are all there is to read.
  void WriteBytes(const char* data, std::size_t size) { WriteBytes(data, size, size); }

  /// The position of the next nibble, counted from position 0 of the object.
  std::int64_t Position() const { return FPosition; }

 protected:
  /// Packs from `out` on, the first nibble being at object position `position`.
  TNibblePacker(char* out, std::int64_t position) : FOut(out), FPosition(position) {}

  /// Goes on from `out`, at object position `position`.  REQUIRES: nothing gathered.
  void Restart(char* out, std::int64_t position) {
    FOut = out;
    FPosition = position;
  }

  /// Writes out the gathered nibbles that are left, the last byte half filled where they are
  /// odd in number, and nothing past them.
  void Flush() {
    for (int k = 0; 2 * k < FPending; ++k) FOut[k] = static_cast<char>(FWord >> (8 * k));
    FOut += (FPending + 1) / 2;
    FWord = 0;
    FPending = 0;
  }

 private:
  static std::uint64_t Load8(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    return word;
  }

  // Writes out the 8 bytes of the gathered word.
  void Store() {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(FOut, &FWord, 8);
    } else {
      for (int k = 0; k < 8; ++k) FOut[k] = static_cast<char>(FWord >> (8 * k));
    }
    FOut += 8;
  }

  char* FOut;  // where the gathered word goes
  std::int64_t FPosition;
  std::uint64_t FWord = 0;
  int FPending = 0;  // nibbles gathered in FWord, from its low end; 0..15
};

/// Writes the nibbles of one object in order, once each: the size is known before the first
/// nibble, so the file image is made once at its full size and nothing moves. Parts of the
/// object from a byte boundary on may be left to THPStreamPart writers, which can write at once.
class THPStream : public TNibblePacker {
 public:
  /// A stream for an object of `nibbles` nibbles, in a file that begins with `header`.
  THPStream(std::string_view header, std::int64_t nibbles);

  /// Leaves the nibbles from the stream's Position() to `end` to THPStreamPart writers, and
  /// goes on at `end`.  REQUIRES: Position() even; `end` even, or the size given.
  void LeaveToParts(std::int64_t end);

  /// The file image: the header, then the nibbles packed two a byte.
  /// REQUIRES: every nibble of the size given is written, by the stream or by its parts.
  std::string TakeHPFileImage();

 private:
  friend class THPStreamPart;
  // FImage's byte that nibble `position` goes to.  REQUIRES: position even.
  char* ByteOf(std::int64_t position);

  std::string FImage;     // the header, the packed nibbles, then 8 spare bytes
  std::size_t FHeader;    // the header's size
  std::int64_t FNibbles;  // the object's size
};

/// Writes one part of a stream's object, from an even position on, into the stream's image,
/// apart from the stream and from its other parts: parts that do not overlap may be written at
/// once, each on its own thread.  REQUIRES: the part ends at an even position or at the
/// object's end; the stream has left it to parts, or does so before it takes its image.
class THPStreamPart : public TNibblePacker {
 public:
  /// REQUIRES: `from` even and within the object.
  THPStreamPart(THPStream& stream, std::int64_t from);
  /// Writes out the part's last nibbles.
  ~THPStreamPart() { Flush(); }
};

}  // namespace ept
