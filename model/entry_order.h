#pragma once

// The three orders of entries that a build puts its lists in: by name, by name length then
// name, and by address. Each is the order the build's quicksort leaves (pivot at (lo + hi)
// div 2, held through its partition; recursion into the left part, a loop over the right),
// equal entries included: it is part of the table file, deciding which of two equal names
// comes first in the database and the order in which names that share an address are offered.
// No library sort gives it. Each is reached by the quicksort's own steps on the entries' ranks
// in that order (see ranked_order.h), and where no two entries are equal by any sort at all.

#include <cstdint>
#include <span>
#include <vector>

#include "model/ranked_order.h"
#include "model/tentry.h"

namespace ept {

/// Sorts a[lo..hi] (both included) by name, byte by byte as unsigned values; a name sorts
/// before every longer name that begins with it. With `parallel`, the long parts of the sort
/// run at once on the process's workers.
void SortByName(std::vector<Tentry*>& a, int lo, int hi, bool parallel = false);

/// Writes to out[0..n-1] the entries of block[0..n-1] in the order SortByName leaves the array
/// block, block + 1, ..., block + n - 1 in, n being the number of entries `names` ranks, which
/// is RankNames of them. The entries are not read; with `parallel` as SortByName.
void SortBlockByName(Tentry* block, const TRankedOrder& names, Tentry** out, bool parallel = false);

/// Sorts every crc list of `lists` by name length, then by name. `entries` are all entries of
/// the lists, made in one block in this order, and `names` is RankNames of `entries`. With
/// `parallel`, the lists are sorted in pieces at once.
/// REQUIRES: entries[i] == entries[0] + i; list k holds exactly the entries whose crc is k.
void SortByLenName(std::span<std::vector<Tentry*>> lists, const std::vector<Tentry*>& entries,
                   const TRankedOrder& names, bool parallel = false);

/// SortByLenName in two steps: what needs no name order is read of the lists and the entries
/// first, so that it can be done while the names are ranked, and the lists are sorted once
/// their ranks are known. The lists and the entries must stay as they are in between.
class TLenNameSort {
 public:
  /// REQUIRES: as SortByLenName.
  TLenNameSort(std::span<std::vector<Tentry*>> lists, const std::vector<Tentry*>& entries);
  TLenNameSort(const TLenNameSort&) = delete;
  TLenNameSort& operator=(const TLenNameSort&) = delete;

  /// Sorts every list; `names` is RankNames of the entries.
  void Sort(const TRankedOrder& names, bool parallel = false);

 private:
  std::span<std::vector<Tentry*>> lists_;
  const std::vector<Tentry*>& entries_;
  std::vector<std::uint8_t> lengthOf_;  // entry i's name length
  std::vector<std::uint8_t> crcOf_;     // entry i's crc
  // The name lengths a list's entries are spread over, 0 to kMaxLength.
  static constexpr std::size_t kLengths = TShortName::kMaxLength + 1;
  // lists * kLengths places: where list k's entries of name length len begin, at k * kLengths +
  // len, in one array of all the lists, one after the other.
  std::vector<std::uint32_t> slotStart_;
  std::vector<std::uint32_t> placeInList_;  // entry i's place in its list
  std::vector<std::uint32_t> listStart_;    // lists + 1 places: entries of the lists before
};

/// Sorts a[lo..hi] (both included) by ascending address; with `parallel` as SortByName.
/// REQUIRES: every address lies in 0..kMaxAddress, where the difference of two is an order.
void SortByAdr(std::vector<Tentry*>& a, int lo, int hi, bool parallel = false);

/// Writes to out[0..n-1] the entries of block[0..n-1] in the order SortByAdr leaves the array
/// block, block + 1, ..., block + n - 1 in; with `parallel` as SortByName.
/// REQUIRES: as SortByAdr.
void SortBlockByAdr(Tentry* block, std::size_t n, Tentry** out, bool parallel = false);

}  // namespace ept
