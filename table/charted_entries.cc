#include "table/charted_entries.h"

namespace ept {

TChartedEntries::TChartedEntries() : crcTables_(std::make_unique<TCrcTables>()) {}

TChartedEntries::~TChartedEntries() = default;

std::vector<std::string> TChartedEntries::CrcNames(int crc) const {
  std::vector<std::string> names;
  if (crc < 0 || crc >= TCrcTables::kCount) return names;
  for (const Tentry* entry : (*crcTables_)[crc]) names.push_back(entry->name.str());
  return names;
}

std::vector<TPixel> TChartedEntries::ScatterPoints(int width, int height) const {
  std::vector<TPixel> points;
  const int n = static_cast<int>(slotAddresses_.size());
  for (int k = 0; k < n; ++k) {
    const TPixel p = AddressSlotPixel(k, n, slotAddresses_[static_cast<size_t>(k)], width, height);
    // As on the window's image, a point outside the surface is not drawn.
    if (p.x >= 0 && p.x < width && p.y >= 0 && p.y < height) points.push_back(p);
  }
  return points;
}

std::vector<THistogramRect> TChartedEntries::HistogramRects(int width, int height) const {
  return CrcHistogramRects(*crcTables_, width, height);
}

}  // namespace ept
