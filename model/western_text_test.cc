/*
 * Checks the byte and UTF-8 conversions against tables of cases and over all 256 byte values. One
 * case type serves the tables, but which field is input depends on the test: the two-way rows are
 * run in both directions, the kept rows from UTF-8 only, and the display rows from bytes to UTF-8.
 */
#include "model/western_text.h"

#include <gtest/gtest.h>

namespace ept {
namespace {

struct TWesternCase {
  const char* label;
  std::string utf8;
  std::string bytes;
};

// Both ways: the UTF-8 text a system hands over and the name's bytes.
const TWesternCase kBothWays[] = {
    {"ASCII", "DUP", "DUP"},
    {"a Latin-1 letter", "caf\xC3\xA9", "caf\xE9"},
    // Octal escapes end after three digits: the "5" is a character of its own.
    {"the euro sign of 0x80", "\342\202\2545", "\2005"},
    {"Windows-1252's own letters", "\xC5\x92\xC5\xA1\xC5\xB8", "\x8C\x9A\x9F"},
    {"an undefined code as its control", "\xC2\x81\xC2\x9D", "\x81\x9D"},
    {"the last byte", "\xC3\xBF", "\xFF"},
    {"a no-break space", "\xC2\xA0", "\xA0"},
};

TEST(WesternTextTest, BytesAndTheirCharactersBothWays) {
  for (const TWesternCase& c : kBothWays) {
    EXPECT_EQ(WesternBytesOfUtf8(c.utf8), c.bytes) << c.label;
    EXPECT_EQ(Utf8OfWesternBytes(c.bytes), c.utf8) << c.label;
  }
}

// Two bytes sharing a character would fail here, since the search back finds only the first of
// them.
TEST(WesternTextTest, EveryByteHasOneCharacterAndBack) {
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(WesternByte(WesternCharacter(static_cast<unsigned char>(byte))), byte) << byte;
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(WesternBytesOfUtf8(Utf8OfWesternBytes(one)), one) << byte;
  }
}

// What no byte stands for is kept as given.
const TWesternCase kKept[] = {
    {"a letter beyond Windows-1252", "a\304\201b", "a\304\201b"},
    {"an arrow", "\xE2\x86\x92", "\xE2\x86\x92"},
    {"a stray continuation byte", "x\x80y", "x\x80y"},
    {"a cut-off character", "caf\xC3", "caf\xC3"},
    {"an overlong slash", "\xC0\xAF", "\xC0\xAF"},
    {"a character past the BMP", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
};

// The two code points checked at the end are those of the first two rows: C4 81 is U+0101 and E2
// 86 92 is U+2192.
TEST(WesternTextTest, WhatNoByteStandsForIsKeptAsGiven) {
  for (const TWesternCase& c : kKept) EXPECT_EQ(WesternBytesOfUtf8(c.utf8), c.bytes) << c.label;
  EXPECT_EQ(WesternByte(0x0101), -1);
  EXPECT_EQ(WesternByte(0x2192), -1);
}

// The lone E9 has the form of a three-byte lead, but too few bytes follow, so it is shown as its
// Western character, C3 A9.
TEST(WesternTextTest, DisplayKeepsUtf8AndShowsOtherBytesAsWesternCharacters) {
  const TWesternCase cases[] = {
      {"a file name in UTF-8", "Z\xC3\xBCrich.o", "Z\xC3\xBCrich.o"},
      {"a name's byte", "caf\xC3\xA9\n", "caf\xE9\n"},
      {"both on a line", "t\xC3\xA9.hp: caf\xC3\xA9", "t\xC3\xA9.hp: caf\xE9"},
      {"the euro sign's byte", "\xE2\x82\xAC", "\x80"},
  };
  for (const TWesternCase& c : cases) EXPECT_EQ(Utf8ForDisplay(c.bytes), c.utf8) << c.label;
}

}  // namespace
}  // namespace ept
