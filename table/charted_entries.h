#pragma once

// What the charts and the crc browser of a face show: the entries of a build, or of a table
// file opened. Both sessions hold one (TSession its last build's, TTableSession its table's);
// a face draws whichever it shows last.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "table/charts.h"
#include "table/crc_tables.h"

namespace ept {

/// The sizes of the two charts, as the window lays them out.
inline constexpr int kScatterWidth = 449;
inline constexpr int kScatterHeight = 183;
inline constexpr int kHistogramWidth = 449;
inline constexpr int kHistogramHeight = 137;

class TChartedEntries {
 public:
  TChartedEntries(const TChartedEntries&) = delete;
  TChartedEntries& operator=(const TChartedEntries&) = delete;

  const TCrcTables& CrcTables() const { return *crcTables_; }
  /// The names under hash value `crc` in stored order; none for a value outside 0..127.
  std::vector<std::string> CrcNames(int crc) const;
  /// The address of each address index slot, in slot order.
  const std::vector<std::int32_t>& SlotAddresses() const { return slotAddresses_; }
  /// The scatter points of the address slots that fall inside a `width` x `height` image.
  std::vector<TPixel> ScatterPoints(int width, int height) const;
  std::vector<THistogramRect> HistogramRects(int width, int height) const;

 protected:
  TChartedEntries();
  ~TChartedEntries();

  std::unique_ptr<TCrcTables> crcTables_;
  std::vector<std::int32_t> slotAddresses_;
};

}  // namespace ept
