#include "model/tentry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/name_order.h"
#include "tests/support/entry_of_line.h"

namespace ept {
namespace {

struct LineCase {
  const char* line;
  const char* name;
  std::int32_t adr;
  std::int32_t crc;
};

// "·" of the usual notation is a space here; the tab rows show that any byte <= 32 is a blank.
const LineCase kLineCases[] = {
    {"=FOO X #1F2E3", "FOO", 0x1F2E3, 100},
    {"=FOO X #1f2e3", "FOO", 0x1F2E3, 100},
    {"=FOO X #1F2E3 more words", "FOO", 0x1F2E3, 100},
    {"=FOO\tX\t#1F2E3\tnote", "FOO", 0x1F2E3, 100},
    {"=FOO\x01X\x1f#1F2E3", "FOO", 0x1F2E3, 100},
    {"=FOO X $1F2E3", "FOO", 0x1F2E3, 100},
    {"=FOO X 1F2E3", "FOO", 0xF2E3, 100},
    {"=FOO", "FOO", 0, 100},
    {"=FOO X", "FOO", 0, 100},
    {"=FOO X #", "FOO", 0, 100},
    {"=FOO X # 12", "FOO", 0, 100},
    {"=FOO X #123456789", "FOO", 0x23456789, 100},
    {"=FOO X #10000000000000005", "FOO", 5, 100},
    {"=FOO X #FFFFFFFF", "FOO", -1, 100},
    {"=^BAR X #12345", "^BAR", 0x125, 51},
    {"=^BAR X #80000F01", "^BAR", 0x11, 51},
    {"=^BAR X #FFFFFFFF", "^BAR", 0xF, 51},
    {"", "", 0, 0},
    {"  =FOO X #12", "", 0x12, 0},
    {"= FOO #12", "", 0x12, 0},
    {"FOO X #12", "OO", 0x12, 30},
    {"=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD X #1", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", 1, 68},
    {"=\xff\x80\xa0 X #1", "\xff\x80\xa0", 1, (0xff + 0x80 + 0xa0) & 0x7f},
    {"=\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
     "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff X #1",
     "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
     "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff",
     1, (33 * 0xff) & 0x7f},
};

TEST(TentryTest, TakesNameAddressAndCrcFromLine) {
  for (const LineCase& c : kLineCases) {
    Tentry e;
    const std::optional<TAddressFault> fresh = ParseEntryLine(c.line, 7, e);
    EXPECT_TRUE(!fresh || fresh->outOfRange) << "line: " << c.line;
    EXPECT_EQ(e.name.str(), c.name) << "line: " << c.line;
    EXPECT_EQ(e.adr, c.adr) << "line: " << c.line;
    EXPECT_EQ(e.crc, c.crc) << "line: " << c.line;
    EXPECT_EQ(e.lineNo, 7);
    EXPECT_EQ(e.dataPos, 0);
    // The parser gives the same entry into an entry that held another.
    Tentry parsed = EntryOfLine("=OTHER X #FFFFF", 3);
    parsed.dataPos = 99;
    const std::optional<TAddressFault> fault = ParseEntryLine(c.line, 7, parsed);
    if (fault) {
      EXPECT_TRUE(fault->outOfRange) << "line: " << c.line;
    }
    EXPECT_EQ(parsed.name.str(), c.name) << "line: " << c.line;
    EXPECT_EQ(parsed.adr, c.adr) << "line: " << c.line;
    EXPECT_EQ(parsed.crc, c.crc) << "line: " << c.line;
    EXPECT_EQ(parsed.lineNo, 7);
    EXPECT_EQ(parsed.dataPos, 0);
  }
}

// Words of every length up to 20 bytes, of bytes on both sides of the blank boundary and above
// 0x7F, ended by blanks of both ends of the blank range: each word ends at its blank.
TEST(TentryTest, WordsEndAtTheirFirstBlankWhateverTheirLength) {
  for (int length = 1; length <= 20; ++length) {
    for (const char filler : {'\x21', 'Z', '\x7f', '\x80', '\xff'}) {
      for (const char blank : {'\0', '\t', '\x1f', ' '}) {
        const std::string word(static_cast<size_t>(length), filler);
        const std::string line =
            "=" + word + blank + word + blank + "#" + std::string(static_cast<size_t>(length), '1');
        const Tentry e = EntryOfLine(line);
        EXPECT_EQ(e.name.str(), word) << "length " << length << ", blank " << int{blank};
        EXPECT_EQ(e.adr, static_cast<std::int32_t>(static_cast<std::uint32_t>(
                             *HexToInt64(std::string(static_cast<size_t>(length), '1')))))
            << "length " << length << ", blank " << int{blank};
      }
    }
  }
}

// Names of every length around the groups of 8 bytes the parser takes them in, up to past the
// 33 kept, ending the line or followed by more words, parsed into an entry that held a longer
// name: the name is cut at 33 bytes, its crc is the hash of what is kept, and every byte past it
// is zero, as the orders of names read it.
TEST(TentryTest, NamesOfEveryLengthAreCutHashedAndEndedWithZeros) {
  for (int length = 0; length <= 40; ++length) {
    std::string word;
    for (int i = 0; i < length; ++i) word += static_cast<char>(0x21 + (i * 37) % 0xDE);
    for (const std::string rest : {"", " X #1", "\tX\t#1 note"}) {
      const std::string line = "=" + word + rest;
      Tentry e = EntryOfLine("=" + std::string(33, '\xff') + " X #FFFFF");
      (void)ParseEntryLine(line, 0, e);
      const std::string kept = word.substr(0, TShortName::kMaxLength);
      EXPECT_EQ(e.name.str(), kept) << line;
      EXPECT_EQ(e.crc, NameHash(kept)) << line;
      EXPECT_EQ(e.adr, rest.empty() ? 0 : 1) << line;
      for (int i = e.name.length(); i < TShortName::kMaxLength; ++i) {
        EXPECT_EQ(e.name.data()[i], '\0') << line << ", byte " << i;
      }
    }
  }
}

TEST(TentryTest, BadDigitsFailWithTheDigitsInTheMessage) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"=FOO X 0x1F", "x1F is Not an hex value"},
      {"=FOO X #12G45", "12G45 is Not an hex value"},
      {"=FOO X #-1", "-1 is Not an hex value"},
      {"=FOO X #1\xff", "1\xff is Not an hex value"},
  };
  for (const auto& c : cases) {
    Tentry entry;
    const std::optional<TAddressFault> fault = ParseEntryLine(c.line, 4, entry);
    ASSERT_TRUE(fault.has_value()) << c.line;
    EXPECT_EQ(fault->lineNo, 4);
    EXPECT_FALSE(fault->outOfRange);
    EXPECT_EQ(fault->reason, c.message);
  }
}

// Beyond 5 nibbles an address reads but gives no entry of a table; a caret name always fits.
TEST(TentryTest, AddressesBeyondFiveNibblesAreFaultsOfTheirOwn) {
  const struct {
    const char* line;
    const char* reason;  // empty: the line gives an entry
  } cases[] = {
      {"=A X #FFFFF", ""},
      {"=A X #000000FFFFF", ""},
      {"=A X #100000", "A at 100000: the address does not fit in 5 nibbles (00000 to FFFFF)"},
      {"=A X #12f0f2", "A at 12F0F2: the address does not fit in 5 nibbles (00000 to FFFFF)"},
      {"=A X #FFFFFFFF", "A at FFFFFFFF: the address does not fit in 5 nibbles (00000 to FFFFF)"},
      // Its low 32 bits would fit; the word does not.
      {"=A X #100000001", "A at 100000001: the address does not fit in 5 nibbles (00000 to FFFFF)"},
      {"=^A X #FFFFFFFF", ""},
      {"=^A X #1FFFFFFFF", ""},
  };
  for (const auto& c : cases) {
    Tentry entry;
    const std::optional<TAddressFault> fault = ParseEntryLine(c.line, 2, entry);
    EXPECT_EQ(fault ? fault->reason : "", c.reason) << c.line;
    if (fault) {
      EXPECT_TRUE(fault->outOfRange) << c.line;
      EXPECT_EQ(fault->lineNo, 2);
      EXPECT_EQ(entry.name.str(), "A") << "the entry is made all the same";
    }
  }
}

TEST(TextRoutinesTest, SkipBlanksAndSkipWordCountFromOne) {
  const std::string s = " \tab  c";
  EXPECT_EQ(SkipBlanks(s, 1), 3);
  EXPECT_EQ(SkipWord(s, 3), 5);
  EXPECT_EQ(SkipBlanks(s, 5), 7);
  EXPECT_EQ(SkipWord(s, 7), 8);
  EXPECT_EQ(SkipBlanks(s, 8), 8);  // past the end: unchanged
  EXPECT_EQ(SkipWord(s, 9), 9);
  EXPECT_EQ(SkipBlanks("", 1), 1);
}

TEST(TextRoutinesTest, NthWordSkipsLeadingBlanks) {
  const std::string s = "  one\ttwo  three ";
  EXPECT_EQ(NthWord(s, 0), "one");
  EXPECT_EQ(NthWord(s, 1), "one");
  EXPECT_EQ(NthWord(s, 2), "two");
  EXPECT_EQ(NthWord(s, 3), "three");
  EXPECT_EQ(NthWord(s, 4), "");
  EXPECT_EQ(NthWord("", 1), "");
}

TEST(TextRoutinesTest, NameHashAddsUnsignedBytes) {
  EXPECT_EQ(NameHash(""), 0);
  EXPECT_EQ(NameHash("AB"), 0x03);
  EXPECT_EQ(NameHash(std::string(33, '\xff')), (33 * 255) & 0x7F);
}

TEST(TextRoutinesTest, HexToInt64WrapsAndKeepsTheLastSixteenDigits) {
  EXPECT_EQ(HexToInt64(""), 0);
  EXPECT_EQ(HexToInt64("09afAF"), 0x09afaf);
  EXPECT_EQ(HexToInt64("FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(HexToInt64("123FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(HexToInt64("7FFFFFFFFFFFFFFF"), INT64_MAX);
  EXPECT_EQ(HexToInt64(" 1"), std::nullopt);
  EXPECT_EQ(HexToInt64("1G"), std::nullopt);
}

}  // namespace
}  // namespace ept
