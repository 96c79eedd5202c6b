#include "nibble/hpstream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ept {
namespace {

// The file image of the fields written one after the other: each a count and a value.
std::string ImageOf(const std::vector<std::pair<int, std::uint64_t>>& fields,
                    std::string_view header = kHP48Header) {
  std::int64_t nibbles = 0;
  for (const auto& f : fields) nibbles += f.first;
  THPStream s(header, nibbles);
  for (const auto& [count, value] : fields) s.WriteNibbles(count, value);
  EXPECT_EQ(s.Position(), nibbles);
  return s.TakeHPFileImage();
}

TEST(THPStreamTest, EmptyStreamImageIsTheHeaderAlone) {
  EXPECT_EQ(ImageOf({}), "HPHP48-X");
  EXPECT_EQ(ImageOf({}, kHP49Header), "HPHP49-X");
}

TEST(THPStreamTest, FieldsGoLeastSignificantNibbleFirstLowHalfFirst) {
  const struct {
    std::vector<std::pair<int, std::uint64_t>> fields;
    std::string data;
  } cases[] = {
      {{{5, 0x12345}}, "\x45\x23\x01"},        // nibbles 5, 4, 3, 2, 1
      {{{2, 300}}, "\x2c"},                    // 12, 2: the digit 1 is dropped
      {{{1, 1}, {1, 2}, {1, 3}}, "\x21\x03"},  // an odd count: the last high half is 0
      {{{1, 15}, {1, 0}}, "\x0f"},
      {{{1, 0}, {1, 15}}, std::string("\xf0", 1)},
      {{{1, 0x1A}}, "\x0a"},                       // the nibble 10 only
      {{{0, 0xF}, {2, 0}}, std::string(1, '\0')},  // a count of 0 writes nothing
      {{{3, 0xABC}, {15, 0x123456789ABCDEF}, {15, 0xFEDCBA987654321}, {1, 7}},
       "\xbc\xfa\xde\xbc\x9a\x78\x56\x34\x12\x21\x43\x65\x87\xa9\xcb\xed\x7f"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ImageOf(c.fields), "HPHP48-X" + c.data) << c.data.size() << " bytes";
  }
}

TEST(THPStreamTest, Write5KeepsTheLowTwentyBits) {
  THPStream s(kHP48Header, 10);
  s.Write5(-1);
  s.Write5(0x123456);
  EXPECT_EQ(s.TakeHPFileImage(), "HPHP48-X\xff\xff\x6f\x45\x23");
}

// From an odd position on, a byte's two halves fall in two bytes of the file. The bytes go 8 at a
// time and the last few in one read where more may be read than is written: every length on
// both sides of 8 and 16, read alone and from a buffer whose next bytes must not be written.
TEST(THPStreamTest, BytesGoAsTwoNibblesEachFromAnyPosition) {
  const std::string bytes = "ABCDEFGHIJKLMNOPQ\xc0\x01\xff";
  const std::string beyond(8, '\xaa');
  for (size_t size = 0; size <= bytes.size(); ++size) {
    const std::string buffer = bytes.substr(0, size) + beyond;
    for (const size_t readable : {size, buffer.size()}) {
      for (int before = 0; before < 3; ++before) {
        const std::int64_t nibbles = before + 2 * static_cast<std::int64_t>(size) + 1;
        THPStream s(kHP48Header, nibbles);
        for (int k = 0; k < before; ++k) s.WriteNibbles(1, 9);
        s.WriteBytes(buffer.data(), size, readable);
        s.WriteNibbles(1, 5);
        EXPECT_EQ(s.Position(), nibbles);
        const std::string image = s.TakeHPFileImage();
        ASSERT_EQ(image.size(), 8u + static_cast<size_t>(nibbles + 1) / 2);
        std::vector<int> cells;
        for (size_t i = 8; i < image.size(); ++i) {
          cells.push_back(static_cast<unsigned char>(image[i]) & 15);
          cells.push_back(static_cast<unsigned char>(image[i]) >> 4);
        }
        const std::string where = std::to_string(size) + " bytes of " + std::to_string(readable) +
                                  " after " + std::to_string(before) + " nibbles";
        for (int k = 0; k < before; ++k) EXPECT_EQ(cells[static_cast<size_t>(k)], 9) << where;
        for (size_t b = 0; b < size; ++b) {
          const size_t at = static_cast<size_t>(before) + 2 * b;
          EXPECT_EQ(cells[at] | cells[at + 1] << 4, static_cast<unsigned char>(buffer[b]))
              << "byte " << b << ", " << where;
        }
        // The nibble after them, and nothing of the bytes beyond.
        EXPECT_EQ(cells[static_cast<size_t>(nibbles - 1)], 5) << where;
        if (nibbles % 2 != 0) {
          EXPECT_EQ(cells[static_cast<size_t>(nibbles)], 0) << where;
        }
      }
    }
  }
}

// Whole words go 16 nibbles at a time from any position, between fields of other widths.
TEST(THPStreamTest, WordsGoSixteenNibblesFromAnyPosition) {
  const std::uint64_t kWords[] = {0xFEDCBA9876543210, 0x0F1E2D3C4B5A6978};
  for (int before = 0; before < 16; ++before) {
    THPStream words(kHP48Header, before + 32 + 3);
    THPStream fields(kHP48Header, before + 32 + 3);
    words.WriteNibbles(before, 0x123456789ABCDEF);
    fields.WriteNibbles(before, 0x123456789ABCDEF);
    for (const std::uint64_t word : kWords) words.WriteWord(word);
    words.WriteNibbles(3, 0xABC);
    for (const std::uint64_t word : kWords) {
      fields.WriteNibbles(8, word);
      fields.WriteNibbles(8, word >> 32);
    }
    fields.WriteNibbles(3, 0xABC);
    EXPECT_EQ(words.TakeHPFileImage(), fields.TakeHPFileImage()) << before << " nibbles before";
  }
}

}  // namespace
}  // namespace ept
