#pragma once

// The geometry of the build's two charts: the scatter of the address index over the 20-bit
// address space, and the histogram of the crc lists by name length. Drawing is the front
// end's; the pixels and colours are computed here.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "table/crc_tables.h"

namespace ept {

struct TPixel {
  int x = 0;
  int y = 0;

  friend bool operator==(const TPixel&, const TPixel&) = default;
};

/// The scatter point of address slot k of n in an image of width x height: slots spread across,
/// addresses 0..2^20 up (address 0 falls one row below the image).
TPixel AddressSlotPixel(int k, int n, std::int32_t adr, int width, int height);

/// One segment of the crc histogram: the rectangle between two corners, outlined and filled
/// with ColorTable[colorIndex].
struct THistogramRect {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  int colorIndex = 0;  // the name length, 1..33

  friend bool operator==(const THistogramRect&, const THistogramRect&) = default;
};

/// Column t for crc table t, stacked from the bottom by name length 1..33, scaled so the
/// fullest table reaches the top: 128 x 33 rectangles, also those of height 0. Empty when no
/// table holds an entry.
std::vector<THistogramRect> CrcHistogramRects(const TCrcTables& crcTables, int width, int height);

/// What the address scatter of `entries` entries from `minAdr` to `maxAdr` shows, in words,
/// for those who cannot see it.
std::string ScatterText(std::int32_t entries, std::int32_t minAdr, std::int32_t maxAdr);
/// What the crc histogram of `crcTables` shows, in words: how many entries the 128 lists hold,
/// the fullest list and the emptiest (the first of each, in hash order).
std::string HistogramText(const TCrcTables& crcTables);

/// A colour of the histogram: a fixed colour, or one of the desktop's system colours 0..16
/// (0 scroll bar, 1 desktop, 2 active caption, 3 inactive caption, 4 menu, 5 window, 6 window
/// frame, 7 menu text, 8 window text, 9 caption text, 10 active border, 11 inactive border,
/// 12 application workspace, 13 highlight, 14 highlight text, 15 button face, 16 button shadow).
struct TColorEntry {
  int systemColor = -1;  // -1 for a fixed colour
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

/// The colour for each name length 1..33; entry 0 is unused.
extern const std::array<TColorEntry, 34> ColorTable;

struct TRgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

/// The system colours 0..16 as the classic desktop has them: what a face shows for a system
/// colour where it has none of its own.
extern const std::array<TRgb, 17> ClassicSystemColors;

/// The colour of `entry`, a system colour taken from ClassicSystemColors.
TRgb ClassicColorOf(const TColorEntry& entry);

}  // namespace ept
