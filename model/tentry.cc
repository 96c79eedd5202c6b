#include "model/tentry.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstring>

#include "model/name_order.h"
#include "model/number_format.h"

namespace ept {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

int Length(std::string_view s) { return static_cast<int>(s.size()); }

// The caret rule: keeps the lowest hexadecimal digit, drops the next two and moves bits 12..27
// down to bits 4..19. The division truncates toward zero, as the tables already on calculators
// were made with, so a negative address rounds up where an arithmetic shift would round down.
std::int32_t CaretAddress(std::int32_t adr) {
  const std::int32_t q = adr / 256;
  return (q & 0xFFFF0) + (adr & 0xF);
}

// The value of each byte as a hexadecimal digit (0-9, A-F, a-f), 16 for any other byte.
constexpr std::array<std::uint8_t, 256> kHexDigitValue = [] {
  std::array<std::uint8_t, 256> value{};
  for (int c = 0; c < 256; ++c) {
    value[static_cast<size_t>(c)] = c >= '0' && c <= '9'   ? static_cast<std::uint8_t>(c - '0')
                                    : c >= 'A' && c <= 'F' ? static_cast<std::uint8_t>(c - 'A' + 10)
                                    : c >= 'a' && c <= 'f' ? static_cast<std::uint8_t>(c - 'a' + 10)
                                                           : 16;
  }
  return value;
}();

// The bytes of the word x that are blanks (below 0x21), each marked by its high bit: a blank
// sets it in (x - 0x21..21) & ~x, and the lowest byte so marked is the first blank, since a
// borrow only runs upward, from a blank (bytes above it may be marked falsely).
constexpr std::uint64_t BlankMarks(std::uint64_t x) {
  return (x - 0x2121212121212121) & ~x & 0x8080808080808080;
}

// The first byte from p on that is a blank, or end. Eight bytes at a time where the byte order
// allows (BlankMarks).
const char* SkipNonBlanks(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      std::uint64_t x;
      std::memcpy(&x, p, 8);
      const std::uint64_t blanks = BlankMarks(x);
      if (blanks != 0) return p + std::countr_zero(blanks) / 8;
      p += 8;
    }
  }
  while (p < end && !IsBlank(*p)) ++p;
  return p;
}

// The first byte from p on that is not a blank, or end.
const char* SkipBlankBytes(const char* p, const char* end) {
  while (p < end && IsBlank(*p)) ++p;
  return p;
}

// The digits without their leading zeros.
std::string_view SignificantDigits(std::string_view digits) {
  const size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

// Whether the address of `entry`, read from `digits`, fits in a 5-nibble field. Up to 8 digits
// the address is the digits' value; beyond, only their low 32 bits were kept.
bool AddressFits(const Tentry& entry, std::string_view digits) {
  if (entry.adr < 0 || entry.adr > kMaxAddress) return false;
  return digits.size() <= 8 || IsCaretName(entry.name) || SignificantDigits(digits).size() <= 8;
}

std::string AddressRangeFault(const Tentry& entry, std::string_view digits) {
  const std::string_view significant = SignificantDigits(digits);
  std::string reason = entry.name.str();
  reason += " at ";
  if (significant.empty()) reason += '0';
  for (const char c : significant) {
    reason += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  reason += ": the address does not fit in 5 nibbles (00000 to FFFFF)";
  return reason;
}

}  // namespace

TShortName::TShortName(std::string_view text) {
  length_ = static_cast<std::uint8_t>(std::min<size_t>(text.size(), kMaxLength));
  std::memcpy(bytes_, text.data(), length_);
}

TShortName::TTakenWord TShortName::AssignWord(const char* from, const char* end) {
  static_assert(kMaxLength == 33);
  const size_t size = static_cast<size_t>(end - from);
  if constexpr (std::endian::native == std::endian::little) {
    // The first 32 bytes eight at a time, as SkipNonBlanks reads them: the group in which the
    // word ends keeps its bytes before the blank, and the groups after it are zeros. A group
    // that runs past `end` is read as far as `end`, its other bytes zeros, which are blanks.
    // The bytes are summed as they are stored, in four 16-bit sums (at most 8 * 255 each):
    // reading the name back at once, in other widths than it was stored in, would wait.
    constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FF;
    std::uint64_t sums = 0;
    for (size_t at = 0; at < 32; at += 8) {
      std::uint64_t x = 0;
      if (size >= at + 8) {
        std::memcpy(&x, from + at, 8);
      } else if (size > at) {
        std::memcpy(&x, from + at, size - at);
      }
      const std::uint64_t blanks = BlankMarks(x);
      if (blanks != 0) {
        const int kept = std::countr_zero(blanks) / 8;
        x &= kept == 0 ? 0 : ~std::uint64_t{0} >> (64 - 8 * kept);
        std::memcpy(bytes_ + at, &x, 8);
        sums += (x & kEvenBytes) + ((x >> 8) & kEvenBytes);
        for (size_t rest = at + 8; rest < 32; rest += 8) std::memset(bytes_ + rest, 0, 8);
        bytes_[32] = '\0';
        length_ = static_cast<std::uint8_t>(at + static_cast<size_t>(kept));
        return {from + length_, static_cast<std::uint32_t>((sums * 0x0001000100010001) >> 48)};
      }
      std::memcpy(bytes_ + at, &x, 8);
      sums += (x & kEvenBytes) + ((x >> 8) & kEvenBytes);
    }
    return TakeLastByte(from, end, static_cast<std::uint32_t>((sums * 0x0001000100010001) >> 48));
  } else {
    std::uint32_t byteSum = 0;
    size_t length = 0;
    while (length < 32 && length < size && !IsBlank(from[length])) {
      bytes_[length] = from[length];
      byteSum += static_cast<unsigned char>(from[length]);
      ++length;
    }
    if (length < 32) {
      std::memset(bytes_ + length, 0, kMaxLength - length);
      length_ = static_cast<std::uint8_t>(length);
      return {from + length, byteSum};
    }
    return TakeLastByte(from, end, byteSum);
  }
}

TShortName::TTakenWord TShortName::TakeLastByte(const char* from, const char* end,
                                                std::uint32_t byteSum) {
  if (end - from > 32 && !IsBlank(from[32])) {
    bytes_[32] = from[32];
    length_ = kMaxLength;
    return {SkipNonBlanks(from + 33, end), byteSum + static_cast<unsigned char>(from[32])};
  }
  bytes_[32] = '\0';
  length_ = 32;
  return {from + 32, byteSum};
}

std::optional<TAddressFault> ParseEntryLine(std::string_view line, int lineNo, Tentry& entry) {
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  // The name: the first word from the first byte on, blanks before it not skipped, without
  // that byte. Every field of the entry is written, whatever the line holds.
  const bool opensWithWord = begin < end && !IsBlank(*begin);
  const TShortName::TTakenWord name =
      opensWithWord ? entry.name.AssignWord(begin + 1, end) : entry.name.AssignWord(begin, begin);
  const char* const nameEnd = name.end;
  entry.crc = static_cast<std::uint8_t>(name.byteSum & (kNameHashCount - 1));
  entry.dataPos = 0;
  entry.lineNo = lineNo;

  // The address: the third word as NthWord counts words, blanks before the first skipped; its
  // digits are read up to its end, where a byte that is no digit stops them.
  const char* const firstEnd =
      opensWithWord ? nameEnd : SkipNonBlanks(SkipBlankBytes(begin, end), end);
  const char* const word = SkipBlankBytes(SkipNonBlanks(SkipBlankBytes(firstEnd, end), end), end);
  const char* const digitsBegin = word < end ? word + 1 : end;
  std::uint64_t value = 0;
  const char* digitsEnd = digitsBegin;
  for (; digitsEnd < end; ++digitsEnd) {
    const std::uint8_t digit = kHexDigitValue[static_cast<unsigned char>(*digitsEnd)];
    if (digit > 15) break;
    value = value * 16 + digit;
  }
  if (digitsEnd < end && !IsBlank(*digitsEnd)) {
    entry.adr = 0;
    entry.wideAddress = false;
    const std::string_view digits(digitsBegin,
                                  static_cast<size_t>(SkipNonBlanks(digitsEnd, end) - digitsBegin));
    return TAddressFault{lineNo, false, QuotedText(digits) + " is Not an hex value"};
  }
  const std::string_view digits(digitsBegin, static_cast<size_t>(digitsEnd - digitsBegin));
  const bool caret = IsCaretName(entry.name);
  entry.adr = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  entry.wideAddress = digits.size() > kRomAddressDigits && !caret;
  if (caret) entry.adr = CaretAddress(entry.adr);
  if (!AddressFits(entry, digits))
    return TAddressFault{lineNo, true, AddressRangeFault(entry, digits)};
  return std::nullopt;
}

bool IsCaretName(const TShortName& name) { return !name.empty() && name[0] == '^'; }

int SkipBlanks(std::string_view s, int i) {
  if (i > Length(s)) return i;
  return static_cast<int>(SkipBlankBytes(s.data() + i - 1, s.data() + s.size()) - s.data()) + 1;
}

int SkipWord(std::string_view s, int i) {
  if (i > Length(s)) return i;
  return static_cast<int>(SkipNonBlanks(s.data() + i - 1, s.data() + s.size()) - s.data()) + 1;
}

std::string_view NthWord(std::string_view s, int n) {
  int start = SkipBlanks(s, 1);
  for (int k = 1; k < n; ++k) start = SkipBlanks(s, SkipWord(s, start));
  const int end = SkipWord(s, start);
  return s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start));
}

std::optional<std::int64_t> HexToInt64(std::string_view s) {
  std::uint64_t acc = 0;
  for (const char c : s) {
    const std::uint8_t digit = kHexDigitValue[static_cast<unsigned char>(c)];
    if (digit > 15) return std::nullopt;
    acc = acc * 16 + digit;
  }
  return static_cast<std::int64_t>(acc);
}

}  // namespace ept
