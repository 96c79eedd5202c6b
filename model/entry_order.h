#pragma once

// The three orders of entries and the one sort that puts entries into them. The sort is not
// stable, and the order it leaves equal entries in is part of the table file: it decides which
// of two equal names comes first in the database and the order in which names that share an
// address are offered. It must not be replaced by a library sort.

#include <cstdint>
#include <vector>

#include "model/ranked_order.h"
#include "model/tentry.h"

namespace ept {

/// A three-way comparison: negative when a belongs before b, 0 when equal in this order,
/// positive when a belongs after b. Must give 0 for an entry compared with itself.
using TEntryCompare = std::int32_t (*)(const Tentry& a, const Tentry& b);

/// By name, byte by byte as unsigned values; a name sorts before every longer name that begins
/// with it. Returns -1, 0 or +1.
std::int32_t CompareNames(const Tentry& a, const Tentry& b);

/// By name length, then by CompareNames. Returns the length difference itself when the lengths
/// differ.
std::int32_t CompareLenName(const Tentry& a, const Tentry& b);

/// a.adr - b.adr in 32-bit two's complement arithmetic: exact for addresses in 0..0xFFFFF.
std::int32_t CompareAdr(const Tentry& a, const Tentry& b);

/// Sorts a[lo..hi] (both included) in place with `compare`. An empty range (hi < lo) returns
/// at once. The pivot is the entry at (lo + hi) div 2, held by reference through its partition.
/// The two parts a partition leaves are independent, so the order in which they are sorted
/// does not change the result: the sort recurses into the smaller part and loops over the
/// larger, which bounds its depth by log2 of the range whatever the data.
void QuickSortEntries(std::vector<Tentry*>& a, int lo, int hi, TEntryCompare compare);

/// The build's three orders: the result of QuickSortEntries with CompareNames, CompareLenName
/// and CompareAdr, equal entries included, reached by the same steps on the entries' ranks in
/// that order (see ranked_order.h). SortByAdr sorts through CompareAdr itself when an address
/// lies outside 0..0xFFFFF.
void SortByName(std::vector<Tentry*>& a, int lo, int hi);
/// SortByName, which also gives in `nameRanks` the rank in the name order of each element
/// a[lo + i] as it stood before the sort (equal names share a rank).
void SortByName(std::vector<Tentry*>& a, int lo, int hi, std::vector<std::uint32_t>& nameRanks);
void SortByLenName(std::vector<Tentry*>& a, int lo, int hi);
void SortByAdr(std::vector<Tentry*>& a, int lo, int hi);

/// Puts a[lo..lo + n - 1], n being the number of elements `order` ranks, in the order the
/// quicksort leaves them in with a comparison whose signs are those of the rank differences of
/// `order`, element i being a[lo + i]. The entries are not read.
void SortByRankedOrder(std::vector<Tentry*>& a, int lo, const TRankedOrder& order);

}  // namespace ept
