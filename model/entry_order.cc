#include "model/entry_order.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "model/name_order.h"
#include "model/ranked_order.h"

namespace ept {

namespace {

// The comparisons, inline so that the sort below can be made for each of them.
inline std::int32_t NamesOrder(const Tentry& a, const Tentry& b) {
  return CompareNameBytes(a.name.view(), b.name.view());
}

inline std::int32_t LenNameOrder(const Tentry& a, const Tentry& b) {
  return CompareLenNameBytes(a.name.view(), b.name.view());
}

inline std::int32_t AdrOrder(const Tentry& a, const Tentry& b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a.adr) -
                                   static_cast<std::uint32_t>(b.adr));
}

// The one quicksort, for any element type and callable comparison. Every instance takes the
// same steps, so the order of equal entries does not depend on which one runs.
template <typename T, typename Compare>
void QuickSortWith(T* a, int lo, int hi, Compare compare) {
  if (hi < lo) return;
  do {
    int i = lo;
    int j = hi;
    const T p = a[lo + (hi - lo) / 2];
    do {
      while (compare(a[i], p) < 0) ++i;
      while (compare(a[j], p) > 0) --j;
      if (i <= j) {
        std::swap(a[i], a[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    // a[lo..j] and a[i..hi] are sorted independently: the smaller by recursion, the larger by
    // the loop, so every level of recursion at least halves the range.
    if (j - lo < hi - i) {
      if (lo < j) QuickSortWith(a, lo, j, compare);
      lo = i;
    } else {
      if (i < hi) QuickSortWith(a, i, hi, compare);
      hi = j;
    }
  } while (lo < hi);
}

}  // namespace

std::int32_t CompareNames(const Tentry& a, const Tentry& b) { return NamesOrder(a, b); }

std::int32_t CompareLenName(const Tentry& a, const Tentry& b) { return LenNameOrder(a, b); }

std::int32_t CompareAdr(const Tentry& a, const Tentry& b) { return AdrOrder(a, b); }

void QuickSortEntries(std::vector<Tentry*>& a, int lo, int hi, TEntryCompare compare) {
  QuickSortWith(a.data(), lo, hi,
                [compare](const Tentry* x, const Tentry* y) { return compare(*x, *y); });
}

void SortByRankedOrder(std::vector<Tentry*>& a, int lo, const TRankedOrder& order) {
  std::vector<TRankedKey> keys;
  order.KeysInIndexOrder(keys);
  QuickSortRanked(keys.data(), static_cast<int>(keys.size()), order.sorted.data(),
                  order.firstOfRank.data(), order.RankCount());
  // The sorted entries are gathered over the keys, a word each, and copied back.
  Tentry** const part = a.data() + lo;
  static_assert(sizeof(Tentry*) <= sizeof(TRankedKey));
  for (TRankedKey& key : keys) {
    Tentry* const e = part[IndexOf(key)];
    std::memcpy(&key, &e, sizeof e);
  }
  for (size_t k = 0; k < keys.size(); ++k) std::memcpy(part + k, keys.data() + k, sizeof(Tentry*));
}

void SortByName(std::vector<Tentry*>& a, int lo, int hi) {
  if (hi <= lo) return;
  SortByRankedOrder(a, lo, RankNames(a.data() + lo, static_cast<size_t>(hi - lo + 1)));
}

void SortByName(std::vector<Tentry*>& a, int lo, int hi, std::vector<std::uint32_t>& nameRanks) {
  nameRanks.clear();
  if (hi < lo) return;
  TRankedOrder names = RankNames(a.data() + lo, static_cast<size_t>(hi - lo + 1));
  SortByRankedOrder(a, lo, names);
  nameRanks = std::move(names.rankOfIndex);
}

void SortByLenName(std::vector<Tentry*>& a, int lo, int hi) {
  if (hi <= lo) return;
  SortByRankedOrder(a, lo, RankLenNames(a.data() + lo, static_cast<size_t>(hi - lo + 1)));
}

void SortByAdr(std::vector<Tentry*>& a, int lo, int hi) {
  if (hi <= lo) return;
  std::vector<std::int32_t> addresses(static_cast<size_t>(hi - lo + 1));
  for (int i = lo; i <= hi; ++i) {
    // Beyond 20 bits CompareAdr is no order, and ranks cannot stand for it.
    if (a[i]->adr < 0 || a[i]->adr > kMaxRankedAddress) {
      return QuickSortEntries(a, lo, hi, CompareAdr);
    }
    addresses[static_cast<size_t>(i - lo)] = a[i]->adr;
  }
  SortByRankedOrder(a, lo, RankAddresses(addresses));
}

}  // namespace ept
