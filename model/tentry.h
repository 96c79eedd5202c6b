#pragma once

// One entry point of a list, made from one line of the list pane, and the text routines that
// take a line apart. Positions in texts are 1-based, as the routines' users count them; the
// position length + 1 lies past the end. A blank is any byte of code 32 or less.

#include <cstddef>
#include <cstdint>
#include <optional>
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

  /// What AssignWord gives back: where the whole word ends (at its blank or at the end), also
  /// when it was cut, and the sum of the byte values kept.
  struct TTakenWord {
    const char* end;
    std::uint32_t byteSum;
  };
  /// Takes the word that begins at `from`: its bytes up to the first blank or `end`, cut to
  /// kMaxLength bytes, every byte past them set to zero. REQUIRES: from <= end.
  TTakenWord AssignWord(const char* from, const char* end);

  int length() const { return length_; }
  bool empty() const { return length_ == 0; }
  const char* data() const { return bytes_; }
  /// Byte i as a value 0..255.
  unsigned char operator[](int i) const { return static_cast<unsigned char>(bytes_[i]); }
  std::string_view view() const { return {bytes_, static_cast<size_t>(length_)}; }
  std::string str() const { return std::string(view()); }

 private:
  // AssignWord once the first 32 bytes are taken, whose bytes sum to `byteSum`: byte 32, and
  // where the word ends.
  TTakenWord TakeLastByte(const char* from, const char* end, std::uint32_t byteSum);

  std::uint8_t length_ = 0;
  char bytes_[kMaxLength] = {};
};

/// Every field of a table is 5 nibbles wide: an entry's address lies in 0..kMaxAddress.
inline constexpr std::int32_t kMaxAddress = 0xFFFFF;
/// The most digits a ROM address takes: a longer address word is a pointer.
inline constexpr std::size_t kRomAddressDigits = 5;

class Tentry {
 public:
  /// An empty entry, for ParseEntryLine to fill from a line.
  Tentry() = default;

  std::int32_t adr = 0;
  TShortName name;
  // In the two bytes after the name that the int fields leave free: 48 bytes an entry.
  std::uint8_t crc = 0;  // NameHash(name)
  // The address word holds 6 or more digits and the name does not begin with "^": a library or
  // flash pointer rather than a ROM address (a caret name's wide word is the caret rule's).
  bool wideAddress = false;
  std::int32_t dataPos = 0;  // body position of the record's name-length field, once placed
  std::int32_t lineNo = 0;
};

/// Why the address word of a line gives no entry, as ParseEntryLine finds it: the line's index
/// among the lines given and the rule broken. The session names the line as the user sees it.
struct TAddressFault {
  int lineNo = 0;  // 0-based index among the lines of the list
  /// The rule broken: the address reads but does not fit in 5 nibbles (true), or its digits are
  /// not hexadecimal (false).
  bool outOfRange = false;
  /// "<digits> is Not an hex value", or "<name> at <digits>: the address does not fit in 5
  /// nibbles (00000 to FFFFF)", the digits in upper case without leading zeros.
  std::string reason;
};

/// The name of the rule a line fault breaks: "address-range" or "hex-digits".
inline const char* LineRuleName(const TAddressFault& fault) {
  return fault.outOfRange ? "address-range" : "hex-digits";
}

/// Reads line `line`, the `lineNo`-th (0-based) line of the list, into `entry`: the name is the
/// first word without its first byte, cut to 33 bytes; the address is the third word without
/// its first byte, read as hexadecimal, low 32 bits kept; a name that begins with "^" has its
/// address rearranged; the crc is the name's hash. Returns the fault of a line that gives no
/// entry of a table: digits that are not hexadecimal (`entry` then holds the name, its crc and
/// the address 0), or an address beyond kMaxAddress (`entry` holds it). The address word counts
/// at its full width: a value that only fits once its high digits are dropped does not fit. A
/// caret name's address always fits, since the caret rule picks its bits out of the word. Every
/// field of `entry` is written, whatever the line holds.
std::optional<TAddressFault> ParseEntryLine(std::string_view line, int lineNo, Tentry& entry);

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
/// Nothing when a byte is not a digit.
std::optional<std::int64_t> HexToInt64(std::string_view s);

}  // namespace ept
