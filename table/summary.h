#pragma once

// What a build reports besides the table: the summary's seven figures and the geometry of the
// two charts. Drawing is the front end's; the numbers are computed here.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/tentry.h"
#include "table/crc_tables.h"

namespace ept {

struct TBuildSummary {
  std::int32_t entries = 0;     // N
  std::int32_t dataBytes = 0;   // (stream position - dataStart) div 2: database and end mark
  std::int32_t indexBytes = 0;  // (10N + 1049) div 2
  std::int32_t minEntry = 0;    // adr of address slot 0
  std::int32_t maxEntry = 0;    // adr of address slot N - 1
  long double mean = 0;         // entries per crc table
  long double stdev = 0;        // sample standard deviation of the same, divisor 127

  /// The seven lines, each a value and its text; lines end in CR LF but the last.
  /// `decimalSeparator` is the one of the user's locale.
  std::string Text(char decimalSeparator = '.') const;
};

/// REQUIRES: byAdr holds the N > 0 slots as the shared addresses were settled.
TBuildSummary ComputeBuildSummary(std::int32_t n, std::int32_t dataStart, std::int32_t position,
                                  const std::vector<Tentry*>& byAdr, const TCrcTables& crcTables);

/// Upper-case hexadecimal, zero-padded to at least 5 digits.
std::string FormatHex5(std::int32_t value);

/// The general number format: at most 15 significant digits, rounded to nearest; trailing zeros
/// and a bare separator dropped; plain notation from 0.00001 up to 15 digits before the
/// separator, otherwise d.dddEx (as 1.5E-7 or 1E20). Zero is "0".
std::string FormatGeneral(long double value, char decimalSeparator = '.');

struct TPixel {
  int x = 0;
  int y = 0;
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
};

/// Column t for crc table t, stacked from the bottom by name length 1..33, scaled so the
/// fullest table reaches the top: 128 x 33 rectangles, also those of height 0. Empty when no
/// table holds an entry.
std::vector<THistogramRect> CrcHistogramRects(const TCrcTables& crcTables, int width, int height);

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

}  // namespace ept
