#include "table/summary.h"

#include <cmath>

#include "model/number_format.h"

namespace ept {

std::string TBuildSummary::Text(char decimalSeparator) const {
  std::string text;
  text += std::to_string(entries) + " : entries\r\n";
  text += std::to_string(dataBytes) + " : bytes of data table\r\n";
  text += std::to_string(indexBytes) + " : bytes of index\r\n";
  text += FormatHex5(minEntry) + " : min entry\r\n";
  text += FormatHex5(maxEntry) + " : max entry\r\n";
  text += FormatGeneral(mean, decimalSeparator) + " : mean number of entry in each crc table\r\n";
  text += FormatGeneral(stdev, decimalSeparator) + " : stdev number of entry in each crc table";
  return text;
}

TBuildSummary ComputeBuildSummary(std::int32_t n, std::int32_t databaseNibbles,
                                  std::int32_t minEntry, std::int32_t maxEntry,
                                  const TCrcListSizes& crcListSizes) {
  TBuildSummary summary;
  summary.entries = n;
  summary.dataBytes = databaseNibbles / 2;
  summary.indexBytes = SummaryIndexBytes(n);
  summary.minEntry = minEntry;
  summary.maxEntry = maxEntry;

  // Extended precision, as the figures users compare against were computed.
  long double sum = 0;
  long double sumOfSquares = 0;
  for (const size_t size : crcListSizes) {
    const long double s = static_cast<long double>(size);
    sum += s;
    sumOfSquares += s * s;
  }
  summary.mean = sum / kCrcListCount;
  summary.stdev = std::sqrt((sumOfSquares - sum * sum / kCrcListCount) / (kCrcListCount - 1));
  return summary;
}

}  // namespace ept
