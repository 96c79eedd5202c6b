/*
 * Converts between UTF-8 text and one-byte Western characters, going through single code points in
 * both directions. Text is split by a strict UTF-8 decoder, and bytes are turned into code points
 * and encoded anew. One table serves 0x80..0x9F both ways: indexed from byte to character,
 * searched from character to byte. Input that does not convert is carried into the result instead
 * of being reported, so the string conversions have no failure value.
 */
#include "model/western_text.h"

#include <array>

namespace ept {

namespace {

// 0x80..0x9F; the undefined codes as the control characters of the same value.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Each step takes six bits from the low end for a continuation byte, and the lead byte holds the
// rest: 0x20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The length of the UTF-8 character at the start of `text` and the character, or 0 where the
// bytes there are no well-formed character (a stray continuation byte, an overlong form, a
// surrogate, a cut-off sequence).
size_t DecodeUtf8(std::string_view text, char32_t& c) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  // Reads the first byte unchecked, so the text must not be empty; both callers loop only while
  // some is left.
  const unsigned char first = byte(0);
  size_t length = 0;
  char32_t least = 0;
  if (first < 0x80) {
    c = first;
    return 1;
  } else if ((first & 0xE0) == 0xC0) {
    length = 2, c = first & 0x1F, least = 0x80;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3, c = first & 0x0F, least = 0x800;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4, c = first & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  // A value below the least for its length is an overlong form: C0 AF decodes to 0x2F, under 0x80.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

char32_t WesternCharacter(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
}

int WesternByte(char32_t c) {
  // Codes 0x80..0x9F must go through the table: 0x81 is found there as itself, but 0x80 is not and
  // gives -1.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == c) return static_cast<int>(0x80 + i);
  }
  return -1;
}

std::string WesternBytesOfUtf8(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    char32_t c = 0;
    const size_t length = DecodeUtf8(utf8, c);
    const int byte = length == 0 ? -1 : WesternByte(c);
    // A malformed sequence gives up one byte only, so the loop advances and a good character right
    // after it is still recognised.
    const size_t taken = length == 0 ? 1 : length;
    if (byte >= 0) {
      out += static_cast<char>(byte);
    } else {
      out += utf8.substr(0, taken);
    }
    utf8.remove_prefix(taken);
  }
  return out;
}

std::string Utf8ForDisplay(std::string_view bytes) {
  std::string out;
  while (!bytes.empty()) {
    char32_t c = 0;
    const size_t length = DecodeUtf8(bytes, c);
    if (length > 0) {
      out += bytes.substr(0, length);
      bytes.remove_prefix(length);
    } else {
      AppendUtf8(out, WesternCharacter(static_cast<unsigned char>(bytes[0])));
      bytes.remove_prefix(1);
    }
  }
  return out;
}

std::string Utf8OfWesternBytes(std::string_view bytes) {
  std::string out;
  for (const char byte : bytes) AppendUtf8(out, WesternCharacter(static_cast<unsigned char>(byte)));
  return out;
}

}  // namespace ept
