#pragma once

// The three orders of a build computed through ranks. The quicksort's steps depend only on the
// signs of its comparisons, so sorting small integer keys whose comparison has the same signs
// takes the same steps and leaves the same order as sorting the entries. A key holds the dense
// rank of an element in its order (equal elements, equal ranks) above the element's index, in
// 32 bits where both fit 16 bits (every table's orders, at most 61604 entries), in 64 otherwise:
//
//   bits 31..16  rank, 0..R-1        (bits 63..32 in the wide form)
//   bits 15..0   index of the element (bits 31..0)
//
// Where an order has no equal elements every correct sort gives one result, so that result is
// taken from a sort of our own; where it has, the quicksort's steps are followed.

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/tentry.h"

namespace ept {

/// One order of n elements by rank.
struct TRankedOrder {
  std::vector<std::uint32_t> sorted;       // the indices in rank order (equal ranks in any order)
  std::vector<std::uint32_t> firstOfRank;  // R + 1 places: where rank r begins in `sorted`
  std::vector<std::uint32_t> rankOfIndex;  // n places: the rank of element i

  std::uint32_t RankCount() const { return static_cast<std::uint32_t>(firstOfRank.size()) - 1; }
};

/// Writes to out[0..n-1] the indices of the n elements that `order` ranks in the order the
/// quicksort leaves the elements, starting from index order, with a comparison whose sign is
/// that of the rank difference: equal ranks included. A part of the range in which no two
/// elements are equal is not partitioned further: every correct sort gives it one order, which
/// is placed from `order.sorted`. Recursion goes into the smaller part, so its depth is at most
/// log2 n. With `parallel`, the long parts are sorted at once on the process's workers, as they
/// are disjoint.
///  REQUIRES: `order` is dense (every rank 0..R-1 held); out has n places.
void QuickSortRanked(const TRankedOrder& order, std::uint32_t* out, bool parallel = false);

/// The name order (CompareNameBytes) of the names of entries[0..n-1]; with `parallel`, its
/// sorting shared out over the process's workers.
TRankedOrder RankNames(const Tentry* const* entries, std::size_t n, bool parallel = false);

/// The order of the addresses, ascending. REQUIRES: every address lies in 0..kMaxAddress.
TRankedOrder RankAddresses(const std::vector<std::int32_t>& addresses);

}  // namespace ept
