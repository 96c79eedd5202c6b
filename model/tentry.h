#pragma once

// One entry point of a list, made from one line of the list pane, and the text routines that
// take a line apart. Positions in texts are 1-based, as the routines' users count them; the
// position length + 1 lies past the end. A blank is any byte of code 32 or less.

#include <cstdint>
#include <string>
#include <string_view>

namespace ept {

/// A name of at most 33 bytes, held in place; the bytes past its end are zeros.
class TShortName {
 public:
  static constexpr int kMaxLength = 33;

  TShortName() = default;
  /// Keeps the first kMaxLength bytes of `text`.
  explicit TShortName(std::string_view text);

  int length() const { return length_; }
  bool empty() const { return length_ == 0; }
  const char* data() const { return bytes_; }
  /// Byte i as a value 0..255.
  unsigned char operator[](int i) const { return static_cast<unsigned char>(bytes_[i]); }
  std::string_view view() const { return {bytes_, static_cast<size_t>(length_)}; }
  std::string str() const { return std::string(view()); }

 private:
  std::uint8_t length_ = 0;
  char bytes_[kMaxLength] = {};
};

class Tentry {
 public:
  /// Makes the entry of line `line`, the `lineNo`-th (0-based) line of the list.
  /// The name is the first word without its first byte, cut to 33 bytes; the address is the
  /// third word without its first byte, read as hexadecimal, low 32 bits kept; a name that
  /// begins with "^" has its address rearranged. Throws Exception (from HexToInt64) when the
  /// digits are not hexadecimal. With `addressDigits`, stores there the digits the address was
  /// read from (AddressDigits(line)).
  Tentry(std::string_view line, int lineNo, std::string_view* addressDigits = nullptr);
  /// An empty entry, to be assigned one made from a line.
  Tentry() = default;

  std::int32_t adr = 0;
  TShortName name;
  // In the two bytes after the name that the int fields leave free: 48 bytes an entry.
  std::uint8_t crc = 0;      // NameHash(name): CharSum(name) AND 0x7F
  std::int32_t dataPos = 0;  // body position of the record's name-length field, once written
  std::int32_t lineNo = 0;
};

/// The digits of the address word of `line`: its third word without its first byte, whatever
/// that byte is; empty when the word has fewer than two bytes.
std::string_view AddressDigits(std::string_view line);

/// Whether a name begins with "^", the names whose address is rearranged by the caret rule.
bool IsCaretName(const TShortName& name);

/// The first position at or after `i` whose byte is above 32, or length + 1.
int SkipBlanks(std::string_view s, int i);

/// The first position at or after `i` whose byte is 32 or below, or length + 1.
int SkipWord(std::string_view s, int i);

/// The n-th word of `s` (n counts from 1; n <= 1 gives the first), or the empty text when `s`
/// has fewer words. Blanks before the first word are skipped.
std::string_view NthWord(std::string_view s, int n);

/// Reads `s` as hexadecimal digits (0-9, A-F, a-f), wrapping modulo 2^64; the empty text is 0.
/// Throws Exception("<s> is Not an hex value") at the first byte that is not a digit.
std::int64_t HexToInt64(std::string_view s);

/// The sum of the byte values of `s`.
std::int32_t CharSum(std::string_view s);

}  // namespace ept
