#include "table/summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/build.h"
#include "table/recording_host.h"

namespace ept {
namespace {

TEST(FormatGeneralTest, FifteenSignificantDigitsAtMost) {
  const struct {
    long double value;
    const char* text;
  } cases[] = {
      {0.0L, "0"},
      {2.0L, "2"},
      {0.0078125L, "0.0078125"},
      {28.4453125L, "28.4453125"},
      {1.0L / 3.0L, "0.333333333333333"},
      {2.0L / 3.0L, "0.666666666666667"},
      {0.00001L, "0.00001"},
      {0.000012345L, "0.000012345"},
      {0.0000099999L, "9.9999E-6"},
      {0.000009999999999999999L, "0.00001"},  // rounds up into the plain range
      {123456789012345.0L, "123456789012345"},
      {1234567890123456.0L, "1.23456789012346E15"},
      {1e20L, "1E20"},
      {-1.5L, "-1.5"},
      {100.0L, "100"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value), c.text) << c.text;
  EXPECT_EQ(FormatGeneral(0.5L, ','), "0,5");
}

TEST(FormatHex5Test, PadsToFiveUpperCaseDigits) {
  EXPECT_EQ(FormatHex5(0x2A), "0002A");
  EXPECT_EQ(FormatHex5(0xFFFFF), "FFFFF");
  EXPECT_EQ(FormatHex5(0), "00000");
  EXPECT_EQ(FormatHex5(0x123456), "123456");
}

struct Built {
  TCrcTables crcTables;
  THPStream object;
  TRecordingHost host;
};

TEST(BuildSummaryTest, OneEntryGivesTheKnownFigures) {
  Built b;
  BuildTableObject({"=A EQU #12345"}, b.host, b.crcTables, b.object);
  ASSERT_EQ(b.host.summaries.size(), 1u);
  EXPECT_EQ(b.host.summaries[0],
            "1 : entries\r\n"
            "8 : bytes of data table\r\n"
            "529 : bytes of index\r\n"
            "12345 : min entry\r\n"
            "12345 : max entry\r\n"
            "0.0078125 : mean number of entry in each crc table\r\n"
            "0.0883883476483184 : stdev number of entry in each crc table");
}

TEST(BuildSummaryTest, EvenSpreadHasNoDeviation) {
  // Two names for each of the 128 hash values: "A" + byte b hashes to 0x41 + b.
  std::vector<std::string> lines;
  for (int h = 0; h < 128; ++h) {
    const char b = static_cast<char>(((h - 0x41) & 0x7F) + 0x80);  // a byte above the blanks
    lines.push_back(std::string("=A") + b + " X #" + std::to_string(h));
    lines.push_back(std::string("=B") + static_cast<char>(b - 1) + " X #" + std::to_string(h));
  }
  Built b;
  BuildTableObject(lines, b.host, b.crcTables, b.object);
  for (int h = 0; h < 128; ++h) ASSERT_EQ(b.crcTables[h].size(), 2u) << h;
  const std::string text = b.host.summaries.at(0);
  EXPECT_NE(text.find("\r\n2 : mean number"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n0 : stdev number"), std::string::npos) << text;
}

TEST(BuildSummaryTest, IndexLineDependsOnTheEntryCountAlone) {
  std::vector<std::string> lines;
  for (int i = 0; i < 100; ++i) lines.push_back("=N" + std::to_string(i) + " X #2A");
  Built b;
  BuildTableObject(lines, b.host, b.crcTables, b.object);
  const std::string text = b.host.summaries.at(0);
  EXPECT_NE(text.find("\r\n1024 : bytes of index\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n0002A : min entry\r\n0002A : max entry"), std::string::npos) << text;
}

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
  Built b;
  BuildTableObject({"=A EQU #12345"}, b.host, b.crcTables, b.object);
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
  Built b;
  // Three names hashing to 0x42 of lengths 1, 2 and 2, and one of length 1 elsewhere.
  BuildTableObject({"=B X #1", "=!! X #2", "=aa X #3", "=A!! X #4", "=C X #5"}, b.host, b.crcTables,
                   b.object);
  ASSERT_EQ(b.crcTables[0x42].size(), 3u);
  const std::vector<THistogramRect> rects = CrcHistogramRects(b.crcTables, 128, 30);
  const THistogramRect* column = &rects[0x42 * 33];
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

TEST(ColorTableTest, FixedColoursThenSystemColours) {
  EXPECT_EQ(ColorTable[1].systemColor, -1);
  EXPECT_EQ(ColorTable[2].red, 128);
  EXPECT_EQ(ColorTable[16].blue, 255);
  EXPECT_EQ(ColorTable[16].green, 255);
  for (int d = 17; d <= 33; ++d) EXPECT_EQ(ColorTable[d].systemColor, d - 17) << d;
}

}  // namespace
}  // namespace ept
