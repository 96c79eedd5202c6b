#pragma once

// The build summary: seven figures of a table, shown by the build and computed again from a
// table file by the reader's users.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "table/layout.h"

namespace ept {

struct TBuildSummary {
  std::int32_t entries = 0;     // N
  std::int32_t dataBytes = 0;   // database and end mark, in bytes (nibbles div 2)
  std::int32_t indexBytes = 0;  // SummaryIndexBytes(N)
  std::int32_t minEntry = 0;    // adr of address slot 0
  std::int32_t maxEntry = 0;    // adr of address slot N - 1
  long double mean = 0;         // entries per crc table
  long double stdev = 0;        // sample standard deviation of the same, divisor 127

  /// The seven lines, each a value and its text; lines end in CR LF but the last.
  /// `decimalSeparator` is the one of the user's locale.
  std::string Text(char decimalSeparator = '.') const;
};

/// The number of entries of each crc list.
using TCrcListSizes = std::array<std::size_t, kCrcListCount>;

/// The summary of a table of `n` entries whose database and end mark take `databaseNibbles`,
/// whose address slots 0 and N - 1 hold `minEntry` and `maxEntry`, and whose crc lists hold
/// `crcListSizes` entries.
TBuildSummary ComputeBuildSummary(std::int32_t n, std::int32_t databaseNibbles,
                                  std::int32_t minEntry, std::int32_t maxEntry,
                                  const TCrcListSizes& crcListSizes);

}  // namespace ept
