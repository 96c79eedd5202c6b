#pragma once

// The three orders of a build computed through ranks. The quicksort's steps depend only on the
// signs of its comparisons, so sorting small integer keys whose comparison has the same signs
// takes the same steps and leaves the same order as sorting the entries. A key holds the dense
// rank of an element in its order (equal elements, equal ranks) and the element's index:
//
//   bits 63..32  rank, 0..R-1
//   bits 31..0   index of the element
//
// Where an order has no equal elements every correct sort gives one result, so that result is
// taken from a sort of our own; where it has, the quicksort's steps are followed.

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/tentry.h"

namespace ept {

class TTaskGroup;

using TRankedKey = std::uint64_t;

inline constexpr TRankedKey MakeRankedKey(std::uint32_t rank, std::uint32_t index) {
  return TRankedKey{rank} << 32 | index;
}
inline constexpr std::uint32_t RankOf(TRankedKey key) {
  return static_cast<std::uint32_t>(key >> 32);
}
inline constexpr std::uint32_t IndexOf(TRankedKey key) { return static_cast<std::uint32_t>(key); }

/// One order of n elements by rank.
struct TRankedOrder {
  std::vector<TRankedKey> sorted;          // the keys in rank order (equal ranks in any order)
  std::vector<std::uint32_t> firstOfRank;  // R + 1 places: where rank r begins in `sorted`
  std::vector<std::uint32_t> rankOfIndex;  // n places: the rank of element i

  std::uint32_t RankCount() const { return static_cast<std::uint32_t>(firstOfRank.size()) - 1; }
  /// The keys of the elements in index order, the order the quicksort starts from.
  void KeysInIndexOrder(std::vector<TRankedKey>& keys) const;
};

/// Sorts a[0..n-1] exactly as the quicksort sorts their elements with a comparison whose
/// sign is that of the rank difference: the result is the same array, equal ranks included.
/// `sorted` and `firstOfRank` describe the same keys as TRankedOrder does; `rankCount` is R.
/// A part of the range in which no two elements are equal is not partitioned further: every
/// correct sort gives it one order, which is placed from `sorted`. Recursion goes into the smaller
/// part, so its depth is at most log2 n. With `tasks`, the long parts are sorted by tasks of that
/// group, which may run at once, as they are disjoint: the sort has ended once the group has been
/// waited for.
///  REQUIRES: the ranks of a[] are dense in 0..rankCount-1.
void QuickSortRanked(TRankedKey* a, int n, const TRankedKey* sorted,
                     const std::uint32_t* firstOfRank, std::uint32_t rankCount,
                     TTaskGroup* tasks = nullptr);

/// The name order (CompareNameBytes) of the names of entries[0..n-1]; with `parallel`, its
/// sorting shared out over the process's workers.
TRankedOrder RankNames(const Tentry* const* entries, std::size_t n, bool parallel = false);

/// The order of the addresses, ascending. REQUIRES: every address lies in 0..kMaxAddress.
TRankedOrder RankAddresses(const std::vector<std::int32_t>& addresses);

}  // namespace ept
