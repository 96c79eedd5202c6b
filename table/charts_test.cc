#include "table/charts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/built_table.h"

namespace ept {
namespace {

TEST(AddressSlotPixelTest, SpreadsSlotsAcrossAndAddressesUp) {
  const struct {
    int k, n;
    std::int32_t adr;
    int x, y;
  } cases[] = {
      {0, 1, 0x12345, 0, 170},   {0, 10, 0, 0, 183},          {5, 10, 0xFFFFF, 224, 1},
      {9, 10, 0x80000, 404, 92}, {23999, 24000, 1, 448, 183},
  };
  for (const auto& c : cases) {
    const TPixel p = AddressSlotPixel(c.k, c.n, c.adr, 449, 183);
    EXPECT_EQ(p.x, c.x) << c.k << "/" << c.n;
    EXPECT_EQ(p.y, c.y) << c.adr;
  }
}

TEST(CrcHistogramRectsTest, OneNameFillsItsColumn) {
  const TBuiltTable b({"=A EQU #12345"});
  const std::vector<THistogramRect> rects = CrcHistogramRects(b.crcTables, 449, 137);
  ASSERT_EQ(rects.size(), 128u * 33u);
  for (size_t i = 0; i < rects.size(); ++i) {
    const THistogramRect& r = rects[i];
    const int t = static_cast<int>(i / 33);
    EXPECT_EQ(r.colorIndex, static_cast<int>(i % 33) + 1);
    if (t == 65 && r.colorIndex == 1) {
      EXPECT_EQ(r.x1, 228);
      EXPECT_EQ(r.x2, 231);
      EXPECT_EQ(r.y1, 137);
      EXPECT_EQ(r.y2, 0);
    } else {
      EXPECT_EQ(r.y1, r.y2) << "column " << t << " length " << r.colorIndex;
    }
  }
}

TEST(CrcHistogramRectsTest, SegmentsStackByNameLength) {
  // Three names hashing to 0x42 of lengths 1, 2 and 2, and one of length 1 elsewhere.
  const TBuiltTable b({"=B X #1", "=!! X #2", "=aa X #3", "=A!! X #4", "=C X #5"});
  ASSERT_EQ(b.crcTables[0x42].size(), 3u);
  const std::vector<THistogramRect> rects = CrcHistogramRects(b.crcTables, 128, 30);
  const THistogramRect* column = &rects[size_t{0x42} * 33];
  EXPECT_EQ(column[0].y1, 30);  // length 1: one of three
  EXPECT_EQ(column[0].y2, 20);
  EXPECT_EQ(column[1].y1, 20);  // length 2: two of three, up to the top
  EXPECT_EQ(column[1].y2, 0);
  EXPECT_EQ(column[1].colorIndex, 2);
  for (int d = 2; d < 33; ++d) EXPECT_EQ(column[d].y1, column[d].y2);
}

TEST(CrcHistogramRectsTest, NothingToDrawWithoutEntries) {
  TCrcTables empty;
  EXPECT_TRUE(CrcHistogramRects(empty, 449, 137).empty());
}

TEST(ChartTextTest, TellsWhatTheChartsShow) {
  EXPECT_EQ(ScatterText(5018, 0x2, 0xFF0F2),
            "One point for each of the 5018 address index slots, from left to right, at its "
            "address: from 00002 at the left to FF0F2 at the right.");
  EXPECT_EQ(ScatterText(1, 0x12345, 0x12345),
            "One point for each of the 1 address index slot, from left to right, at its "
            "address: from 12345 at the left to 12345 at the right.");
  EXPECT_EQ(ScatterText(0, 0, 0), "No entry: the address index is empty.");

  // "B" hashes to 42, "!!" to 42, "aa" to 42 (0xC2 & 0x7F), "C" to 43: list 42 is the fullest,
  // list 00 the first of the empty ones.
  const TBuiltTable b({"=B X #1", "=!! X #2", "=aa X #3", "=C X #5"});
  EXPECT_EQ(HistogramText(b.crcTables),
            "The 128 crc lists hold 4 entries; the fullest, list 42, holds 3 entries, the "
            "emptiest, list 00, 0 entries.");
  const TBuiltTable one({"=A X #1"});
  EXPECT_EQ(HistogramText(one.crcTables),
            "The 128 crc lists hold 1 entry; the fullest, list 41, holds 1 entry, the emptiest, "
            "list 00, 0 entries.");
}

}  // namespace
}  // namespace ept
