#include "model/entry_order.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <utility>

#include "model/ranked_order.h"
#include "model/task_group.h"

namespace ept {

namespace {

// Puts a[lo..lo + n - 1], n being the number of elements `order` ranks, in the order the
// quicksort leaves them in with a comparison whose signs are those of the rank differences of
// `order`, element i being a[lo + i]. The entries are not read. `indices` and `gathered` have
// n places, which this overwrites. With `parallel`, the long parts of the sort run at once.
void SortByRankedOrder(std::vector<Tentry*>& a, int lo, const TRankedOrder& order,
                       std::uint32_t* indices, Tentry** gathered, bool parallel = false) {
  const size_t n = order.rankOfIndex.size();
  QuickSortRanked(order, indices, parallel);
  Tentry** const part = a.data() + lo;
  for (size_t k = 0; k < n; ++k) gathered[k] = part[indices[k]];
  std::copy(gathered, gathered + n, part);
}

// SortByRankedOrder with buffers of its own.
void SortByRankedOrder(std::vector<Tentry*>& a, int lo, const TRankedOrder& order,
                       bool parallel = false) {
  const size_t n = order.rankOfIndex.size();
  // Every place of both is written before it is read.
  const std::unique_ptr<std::uint32_t[]> indices(new std::uint32_t[n]);
  const std::unique_ptr<Tentry*[]> gathered(new Tentry*[n]);
  SortByRankedOrder(a, lo, order, indices.get(), gathered.get(), parallel);
}

// Writes to out[0..n-1] the entries of block[0..n-1], n being the number of elements `order`
// ranks, in the order the quicksort leaves the array block, block + 1, ... in with a comparison
// whose signs are those of the rank differences of `order`. With `parallel` as
// SortByRankedOrder.
void PlaceInRankedOrder(Tentry* block, const TRankedOrder& order, Tentry** out, bool parallel) {
  const size_t n = order.rankOfIndex.size();
  // Every place is written before it is read.
  const std::unique_ptr<std::uint32_t[]> indices(new std::uint32_t[n]);
  QuickSortRanked(order, indices.get(), parallel);
  for (size_t k = 0; k < n; ++k) out[k] = block + indices[k];
}

// The addresses of the n entries that entry(i) gives, in that order.
// REQUIRES: every address lies in 0..kMaxAddress.
template <typename Entry>
std::vector<std::int32_t> AddressesOf(size_t n, Entry entry) {
  std::vector<std::int32_t> addresses(n);
  for (size_t i = 0; i < n; ++i) {
    const std::int32_t adr = entry(i).adr;
    assert(adr >= 0 && adr <= kMaxAddress);
    addresses[i] = adr;
  }
  return addresses;
}

}  // namespace

void SortByName(std::vector<Tentry*>& a, int lo, int hi, bool parallel) {
  if (hi < lo) return;
  SortByRankedOrder(a, lo, RankNames(a.data() + lo, static_cast<size_t>(hi - lo) + 1, parallel),
                    parallel);
}

void SortBlockByName(Tentry* block, const TRankedOrder& names, Tentry** out, bool parallel) {
  PlaceInRankedOrder(block, names, out, parallel);
}

// Each list in (length, name) order, from the name order: an entry's key is its name length
// over its rank in the name order, and keys compare with the signs of the (length, name)
// comparison. The name order spread by list and, within each list, by length, stably, gives
// every list its entries in (length, name) order. A list in which no two keys are equal (no
// name repeats in it) takes that order as it is; the others follow the quicksort's steps over
// those ranks.
TLenNameSort::TLenNameSort(std::span<std::vector<Tentry*>> lists,
                           const std::vector<Tentry*>& entries)
    : lists_(lists), entries_(entries) {
  if (entries.empty()) return;
  const Tentry* const first = entries.front();
  assert(entries.back() == first + (entries.size() - 1));

  // The entries' name lengths and crcs, read in one pass over their block: the passes below
  // take the entries in other orders, and find them here rather than each far from the last.
  const size_t n = entries.size();
  lengthOf_.resize(n);
  crcOf_.resize(n);
  slotStart_.assign(lists.size() * kLengths, 0);
  for (size_t i = 0; i < n; ++i) {
    lengthOf_[i] = static_cast<std::uint8_t>(first[i].name.length());
    crcOf_[i] = static_cast<std::uint8_t>(first[i].crc);
    assert(crcOf_[i] < lists.size());
    ++slotStart_[crcOf_[i] * kLengths + lengthOf_[i]];
  }
  // The slots follow each other as the lists and, within a list, the lengths do.
  std::uint32_t before = 0;
  for (std::uint32_t& slot : slotStart_) before += std::exchange(slot, before);

  // Each list's part of one array, and every entry's place in its list.
  placeInList_.resize(n);
  listStart_.assign(lists.size() + 1, 0);
  for (size_t k = 0; k < lists.size(); ++k) {
    const std::vector<Tentry*>& list = lists[k];
    listStart_[k + 1] = listStart_[k] + static_cast<std::uint32_t>(list.size());
    for (size_t j = 0; j < list.size(); ++j) {
      placeInList_[static_cast<size_t>(list[j] - first)] = static_cast<std::uint32_t>(j);
    }
  }
}

void TLenNameSort::Sort(const TRankedOrder& names, bool parallel) {
  const std::vector<Tentry*>& entries = entries_;
  const std::span<std::vector<Tentry*>> lists = lists_;
  if (entries.empty()) return;
  assert(names.rankOfIndex.size() == entries.size());
  const std::vector<std::uint32_t>& nameRanks = names.rankOfIndex;
  const size_t n = entries.size();

  // Each list's part of one array in (length, name) order, by entry index: a counting sort of
  // the name order by list and length. Equal names stand in any order in `names.sorted`, which
  // is no matter: the lists in which names repeat follow the quicksort's steps from their own
  // order.
  std::vector<std::uint32_t> fill = slotStart_;
  // Every place is written before it is read.
  const std::unique_ptr<std::uint32_t[]> sortedLists(new std::uint32_t[n]);
  for (const std::uint32_t i : names.sorted)
    sortedLists[fill[crcOf_[i] * kLengths + lengthOf_[i]]++] = i;

  const auto sameKey = [&](std::uint32_t x, std::uint32_t y) {
    return lengthOf_[x] == lengthOf_[y] && nameRanks[x] == nameRanks[y];
  };
  // Sorts the lists from..to-1. The buffers of a list's sort are kept from one list to the next:
  // the pieces run at once, and the heap is one for all threads.
  const auto sortLists = [&](size_t from, size_t to) {
    TRankedOrder order;
    std::vector<std::uint32_t> indices;
    std::vector<Tentry*> gathered;
    for (size_t k = from; k < to; ++k) {
      std::vector<Tentry*>& list = lists[k];
      const std::uint32_t m = static_cast<std::uint32_t>(list.size());
      if (m < 2) continue;
      const std::uint32_t* const sorted = sortedLists.get() + listStart_[k];
      bool ties = false;
      for (std::uint32_t j = 1; j < m && !ties; ++j) ties = sameKey(sorted[j - 1], sorted[j]);
      if (!ties) {
        // Every correct sort gives this one order.
        for (std::uint32_t j = 0; j < m; ++j) list[j] = entries[sorted[j]];
        continue;
      }
      order.sorted.resize(m);
      order.rankOfIndex.resize(m);
      order.firstOfRank.clear();
      std::uint32_t rank = 0;
      for (std::uint32_t j = 0; j < m; ++j) {
        if (j > 0 && !sameKey(sorted[j - 1], sorted[j])) ++rank;
        if (order.firstOfRank.size() == rank) order.firstOfRank.push_back(j);
        const std::uint32_t place = placeInList_[sorted[j]];
        order.sorted[j] = place;
        order.rankOfIndex[place] = rank;
      }
      order.firstOfRank.push_back(m);
      if (indices.size() < m) {
        indices.resize(m);
        gathered.resize(m);
      }
      SortByRankedOrder(list, 0, order, indices.data(), gathered.data());
    }
  };
  // With `parallel`, the lists in pieces of about equal numbers of entries, one task each.
  const size_t pieces = parallel ? kTaskPieces : 1;
  TTaskGroup tasks(parallel);
  size_t from = 0;
  for (size_t piece = 1; piece <= pieces; ++piece) {
    const std::uint32_t until = static_cast<std::uint32_t>(entries.size() * piece / pieces);
    size_t to = from;
    while (to < lists.size() && (listStart_[to + 1] <= until || piece == pieces)) ++to;
    if (to > from) tasks.Add([&sortLists, from, to] { sortLists(from, to); });
    from = to;
  }
  tasks.Wait();
}

void SortByLenName(std::span<std::vector<Tentry*>> lists, const std::vector<Tentry*>& entries,
                   const TRankedOrder& names, bool parallel) {
  TLenNameSort(lists, entries).Sort(names, parallel);
}

void SortByAdr(std::vector<Tentry*>& a, int lo, int hi, bool parallel) {
  if (hi <= lo) return;
  Tentry* const* const part = a.data() + lo;
  const std::vector<std::int32_t> addresses = AddressesOf(
      static_cast<size_t>(hi - lo) + 1, [part](size_t i) -> const Tentry& { return *part[i]; });
  SortByRankedOrder(a, lo, RankAddresses(addresses), parallel);
}

void SortBlockByAdr(Tentry* block, std::size_t n, Tentry** out, bool parallel) {
  const std::vector<std::int32_t> addresses =
      AddressesOf(n, [block](size_t i) -> const Tentry& { return block[i]; });
  PlaceInRankedOrder(block, RankAddresses(addresses), out, parallel);
}

}  // namespace ept
