#include "model/tentry.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "model/exception.h"
#include "model/name_order.h"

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

// The first byte from p on that is a blank, or end. Eight bytes at a time where the byte order
// allows: a byte below 0x21 sets the high bit of its byte of (x - 0x21..21) & ~x, and the lowest
// byte so marked is the first blank (a borrow only runs upward, from a blank).
const char* SkipNonBlanks(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      std::uint64_t x;
      std::memcpy(&x, p, 8);
      const std::uint64_t blanks = (x - 0x2121212121212121) & ~x & 0x8080808080808080;
      if (blanks != 0) return p + std::countr_zero(blanks) / 8;
      p += 8;
    }
  }
  while (p < end && !IsBlank(*p)) ++p;
  return p;
}

}  // namespace

TShortName::TShortName(std::string_view text) {
  length_ = static_cast<std::uint8_t>(std::min<size_t>(text.size(), kMaxLength));
  std::memcpy(bytes_, text.data(), length_);
}

Tentry::Tentry(std::string_view line, int lineNo, std::string_view* addressDigits)
    : lineNo(lineNo) {
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  const auto skipWord = [end](const char* p) { return SkipNonBlanks(p, end); };
  const auto skipBlanks = [end](const char* p) {
    while (p < end && IsBlank(*p)) ++p;
    return p;
  };
  // The name: the first word from the first byte on, blanks before it not skipped, without
  // that byte.
  const char* const nameEnd = skipWord(begin);
  if (nameEnd - begin > 1) name = TShortName({begin + 1, static_cast<size_t>(nameEnd - begin - 1)});

  // The address: the third word as NthWord counts words, blanks before the first skipped.
  const char* first = skipBlanks(begin);
  const char* word = skipBlanks(skipWord(skipBlanks(first == begin ? nameEnd : skipWord(first))));
  const char* const wordEnd = skipWord(word);
  const std::string_view digits =
      wordEnd - word >= 2 ? std::string_view(word + 1, static_cast<size_t>(wordEnd - word - 1))
                          : std::string_view();
  adr = static_cast<std::int32_t>(static_cast<std::uint32_t>(HexToInt64(digits)));
  if (addressDigits != nullptr) *addressDigits = digits;

  if (IsCaretName(name)) adr = CaretAddress(adr);
  crc = static_cast<std::uint8_t>(NameHash(name.view()));
}

std::string_view AddressDigits(std::string_view line) {
  const std::string_view word = NthWord(line, 3);
  return word.size() >= 2 ? word.substr(1) : std::string_view();
}

bool IsCaretName(const TShortName& name) { return !name.empty() && name[0] == '^'; }

int SkipBlanks(std::string_view s, int i) {
  while (i <= Length(s) && IsBlank(s[i - 1])) ++i;
  return i;
}

int SkipWord(std::string_view s, int i) {
  while (i <= Length(s) && !IsBlank(s[i - 1])) ++i;
  return i;
}

std::string_view NthWord(std::string_view s, int n) {
  const char* p = s.data();
  const char* const end = p + s.size();
  while (p < end && IsBlank(*p)) ++p;
  for (int k = 1; k < n && p < end; ++k) {
    while (p < end && !IsBlank(*p)) ++p;
    while (p < end && IsBlank(*p)) ++p;
  }
  const char* wordEnd = p;
  while (wordEnd < end && !IsBlank(*wordEnd)) ++wordEnd;
  return {p, static_cast<size_t>(wordEnd - p)};
}

std::int64_t HexToInt64(std::string_view s) {
  std::uint64_t acc = 0;
  for (const char c : s) {
    const std::uint8_t digit = kHexDigitValue[static_cast<unsigned char>(c)];
    if (digit > 15) throw Exception(std::string(s) + " is Not an hex value");
    acc = acc * 16 + digit;
  }
  return static_cast<std::int64_t>(acc);
}

std::int32_t CharSum(std::string_view s) {
  std::int32_t sum = 0;
  for (const char c : s) sum += static_cast<unsigned char>(c);
  return sum;
}

}  // namespace ept
