#include "table/charts.h"

#include <algorithm>

#include "model/number_format.h"
#include "table/layout.h"

namespace ept {

namespace {

constexpr TColorEntry Fixed(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return {-1, r, g, b};
}
constexpr TColorEntry System(int index) { return {index, 0, 0, 0}; }

}  // namespace

const std::array<TColorEntry, 34> ColorTable = {{
    Fixed(0, 0, 0),  // unused: no name has length 0 in a segment
    Fixed(0, 0, 0),
    Fixed(128, 0, 0),
    Fixed(0, 128, 0),
    Fixed(128, 128, 0),
    Fixed(0, 0, 128),
    Fixed(128, 0, 128),
    Fixed(0, 128, 128),
    Fixed(128, 128, 128),
    Fixed(192, 192, 192),
    Fixed(255, 0, 0),
    Fixed(0, 255, 0),
    Fixed(255, 255, 0),
    Fixed(0, 0, 255),
    Fixed(255, 0, 255),
    Fixed(0, 255, 255),
    Fixed(255, 255, 255),
    System(0),
    System(1),
    System(2),
    System(3),
    System(4),
    System(5),
    System(6),
    System(7),
    System(8),
    System(9),
    System(10),
    System(11),
    System(12),
    System(13),
    System(14),
    System(15),
    System(16),
}};

const std::array<TRgb, 17> ClassicSystemColors = {{
    {192, 192, 192},  // 0 scroll bar
    {0, 128, 128},    // 1 desktop background
    {0, 0, 128},      // 2 active caption
    {128, 128, 128},  // 3 inactive caption
    {192, 192, 192},  // 4 menu background
    {255, 255, 255},  // 5 window background
    {0, 0, 0},        // 6 window frame
    {0, 0, 0},        // 7 menu text
    {0, 0, 0},        // 8 window text
    {255, 255, 255},  // 9 caption text
    {192, 192, 192},  // 10 active border
    {192, 192, 192},  // 11 inactive border
    {128, 128, 128},  // 12 application workspace
    {0, 0, 128},      // 13 selection background
    {255, 255, 255},  // 14 selection text
    {192, 192, 192},  // 15 button face
    {128, 128, 128},  // 16 button shadow
}};

TRgb ClassicColorOf(const TColorEntry& entry) {
  if (entry.systemColor < 0) return {entry.red, entry.green, entry.blue};
  return ClassicSystemColors.at(static_cast<size_t>(entry.systemColor));
}

TPixel AddressSlotPixel(int k, int n, std::int32_t adr, int width, int height) {
  const std::int64_t x = static_cast<std::int64_t>(width) * k / n;
  const std::int64_t y =
      height - static_cast<std::int64_t>(adr) * height / (std::int64_t{kMaxAddress} + 1);
  return {static_cast<int>(x), static_cast<int>(y)};
}

std::vector<THistogramRect> CrcHistogramRects(const TCrcTables& crcTables, int width, int height) {
  std::int64_t fullest = 0;
  for (int t = 0; t < kCrcListCount; ++t) {
    fullest = std::max<std::int64_t>(fullest, static_cast<std::int64_t>(crcTables[t].size()));
  }
  std::vector<THistogramRect> rects;
  if (fullest == 0) return rects;

  rects.reserve(static_cast<size_t>(kCrcListCount) * kMaxNameBytes);
  const std::int64_t w = width;
  const std::int64_t h = height;
  for (int t = 0; t < kCrcListCount; ++t) {
    std::array<std::int64_t, kMaxNameBytes + 1> byLength{};
    for (const Tentry* e : crcTables[t]) ++byLength[static_cast<size_t>(e->name.length())];
    std::int64_t cum = 0;
    for (int d = 1; d <= kMaxNameBytes; ++d) {
      const std::int64_t count = byLength[static_cast<size_t>(d)];
      THistogramRect r;
      r.x1 = static_cast<int>(w * t / kCrcListCount);
      r.y1 = static_cast<int>(h - h * cum / fullest);
      r.x2 = static_cast<int>(w * (t + 1) / kCrcListCount);
      r.y2 = static_cast<int>(h - h * (cum + count) / fullest);
      r.colorIndex = d;
      rects.push_back(r);
      cum += count;
    }
  }
  return rects;
}

}  // namespace ept

namespace ept {

namespace {

std::string Hex2(int value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[(value >> 4) & 15], kDigits[value & 15]};
}

std::string Entries(std::int64_t n) { return CountText(n, "entry", "entries"); }

}  // namespace

std::string ScatterText(std::int32_t entries, std::int32_t minAdr, std::int32_t maxAdr) {
  if (entries <= 0) return "No entry: the address index is empty.";
  return "One point for each of the " +
         CountText(entries, "address index slot", "address index slots") +
         ", from left to right, at its address: from " + FormatHex5(minAdr) + " at the left to " +
         FormatHex5(maxAdr) + " at the right.";
}

std::string HistogramText(const TCrcTables& crcTables) {
  int fullest = 0;
  int emptiest = 0;
  for (int crc = 1; crc < TCrcTables::kCount; ++crc) {
    if (crcTables[crc].size() > crcTables[fullest].size()) fullest = crc;
    if (crcTables[crc].size() < crcTables[emptiest].size()) emptiest = crc;
  }
  return "The 128 crc lists hold " + Entries(crcTables.EntryCount()) + "; the fullest, list " +
         Hex2(fullest) + ", holds " +
         Entries(static_cast<std::int64_t>(crcTables[fullest].size())) + ", the emptiest, list " +
         Hex2(emptiest) + ", " + Entries(static_cast<std::int64_t>(crcTables[emptiest].size())) +
         ".";
}

}  // namespace ept
