#include "model/ranked_order.h"

#include <algorithm>
#include <cstring>

#include "model/name_order.h"

namespace ept {

namespace {

// Whether each of the ranks kl..kh is held by exactly one element.
bool RanksDistinct(const std::uint32_t* firstOfRank, std::uint32_t kl, std::uint32_t kh) {
  return firstOfRank[kh + 1] - firstOfRank[kl] == kh - kl + 1;
}

struct TRankedSort {
  const TRankedKey* sorted;
  const std::uint32_t* firstOfRank;

  // a[lo..hi] holds every element whose rank lies strictly between kl and kh, and no element
  // of a rank outside kl..kh: the partitions above it put every element that is below or
  // above their pivot on one side. Where the ranks kl..kh are distinct, the part holds the
  // consecutive ranks from its lowest on, which `sorted` holds in order.
  void TakeSorted(TRankedKey* a, int lo, int hi, std::uint32_t kl, std::uint32_t kh) const {
    const std::uint32_t m = static_cast<std::uint32_t>(hi - lo + 1);
    std::uint32_t lowest = kl;
    if (m != kh - kl + 1) {
      lowest = RankOf(a[lo]);
      for (int k = lo + 1; k <= hi; ++k) lowest = std::min(lowest, RankOf(a[k]));
    }
    std::memcpy(a + lo, sorted + firstOfRank[lowest], m * sizeof(TRankedKey));
  }

  // The quicksort's steps. A key compares with the pivot as its rank does, so the two scans
  // compare whole keys with the lowest and the highest key of the pivot's rank.
  void Sort(TRankedKey* a, int lo, int hi, std::uint32_t kl, std::uint32_t kh) const {
    while (lo < hi) {
      if (RanksDistinct(firstOfRank, kl, kh)) return TakeSorted(a, lo, hi, kl, kh);
      int i = lo;
      int j = hi;
      const TRankedKey p = a[lo + (hi - lo) / 2];
      const TRankedKey below = p & ~TRankedKey{0xFFFFFFFF};
      const TRankedKey above = p | TRankedKey{0xFFFFFFFF};
      do {
        while (a[i] < below) ++i;
        while (a[j] > above) --j;
        if (i <= j) {
          std::swap(a[i], a[j]);
          ++i;
          --j;
        }
      } while (i <= j);
      // a[lo..j] holds ranks kl..pivot, a[i..hi] ranks pivot..kh; the smaller part by
      // recursion, the larger by the loop.
      const std::uint32_t pivot = RankOf(p);
      if (j - lo < hi - i) {
        if (lo < j) Sort(a, lo, j, kl, pivot);
        lo = i;
        kl = pivot;
      } else {
        if (i < hi) Sort(a, i, hi, pivot, kh);
        hi = j;
        kh = pivot;
      }
    }
  }
};

// Sorts keys[] stably by their bits shift..shift+bits-1, through `spare` (the same size); the
// result is in keys[]. Returns false, with nothing moved, when every key has the same digit.
template <typename T, typename DigitOf>
bool RadixPass(std::vector<T>& keys, std::vector<T>& spare, int buckets, DigitOf digitOf) {
  std::vector<std::uint32_t> count(static_cast<size_t>(buckets) + 1, 0);
  for (const T& k : keys) ++count[digitOf(k) + 1];
  for (std::uint32_t c : count) {
    if (c == keys.size()) return false;
  }
  for (int b = 0; b < buckets; ++b) count[b + 1] += count[b];
  for (const T& k : keys) spare[count[digitOf(k)]++] = k;
  keys.swap(spare);
  return true;
}

// The ranks of elements already in their order: `same(x, y)` says whether two neighbours are
// equal in it.
template <typename T, typename IndexOfT, typename Same>
TRankedOrder RankSorted(const std::vector<T>& inOrder, IndexOfT indexOf, Same same) {
  TRankedOrder order;
  const size_t n = inOrder.size();
  order.sorted.resize(n);
  order.rankOfIndex.resize(n);
  order.firstOfRank.reserve(n + 1);
  std::uint32_t rank = 0;
  for (size_t k = 0; k < n; ++k) {
    if (k > 0 && !same(inOrder[k - 1], inOrder[k])) ++rank;
    if (order.firstOfRank.size() == rank)
      order.firstOfRank.push_back(static_cast<std::uint32_t>(k));
    const std::uint32_t index = indexOf(inOrder[k]);
    order.sorted[k] = MakeRankedKey(rank, index);
    order.rankOfIndex[index] = rank;
  }
  order.firstOfRank.push_back(static_cast<std::uint32_t>(n));
  return order;
}

// The first 8 bytes of a name, the first byte most significant, 0 past its end. Where two
// words differ they order as their names do: at the first byte that differs either both names
// have a byte, or the shorter name ended and the longer one, which it begins, goes on.
std::uint64_t NamePrefix(std::string_view name) {
  unsigned char bytes[8] = {};
  std::memcpy(bytes, name.data(), std::min<size_t>(name.size(), 8));
  std::uint64_t word = 0;
  for (unsigned char b : bytes) word = word << 8 | b;
  return word;
}

struct TPrefixed {
  std::uint64_t prefix;
  std::uint32_t index;
};

}  // namespace

void TRankedOrder::KeysInIndexOrder(std::vector<TRankedKey>& keys) const {
  keys.resize(rankOfIndex.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    keys[i] = MakeRankedKey(rankOfIndex[i], static_cast<std::uint32_t>(i));
  }
}

void QuickSortRanked(TRankedKey* a, int n, const TRankedKey* sorted,
                     const std::uint32_t* firstOfRank, std::uint32_t rankCount) {
  if (n <= 1) return;
  TRankedSort{sorted, firstOfRank}.Sort(a, 0, n - 1, 0, rankCount - 1);
}

TRankedOrder RankNames(const std::vector<std::string_view>& names) {
  const size_t n = names.size();
  std::vector<TPrefixed> keys(n);
  std::vector<TPrefixed> spare(n);
  for (size_t i = 0; i < n; ++i) keys[i] = {NamePrefix(names[i]), static_cast<std::uint32_t>(i)};
  for (int shift = 0; shift < 64; shift += 8) {
    RadixPass(keys, spare, 256, [shift](const TPrefixed& k) { return (k.prefix >> shift) & 255; });
  }
  // Names that share their first 8 bytes are put in order by all their bytes.
  const auto byName = [&names](const TPrefixed& x, const TPrefixed& y) {
    return CompareNameBytes(names[x.index], names[y.index]) < 0;
  };
  for (size_t k = 0; k < n;) {
    size_t end = k + 1;
    while (end < n && keys[end].prefix == keys[k].prefix) ++end;
    if (end - k > 1) std::sort(keys.begin() + k, keys.begin() + end, byName);
    k = end;
  }
  return RankSorted(
      keys, [](const TPrefixed& k) { return k.index; },
      [&names](const TPrefixed& x, const TPrefixed& y) {
        return x.prefix == y.prefix && CompareNameBytes(names[x.index], names[y.index]) == 0;
      });
}

TRankedOrder RankLenNames(const std::vector<std::string_view>& names, const TRankedOrder& byName) {
  // The name order, stably by length: (length, name) order.
  size_t longest = 0;
  for (std::string_view name : names) longest = std::max(longest, name.size());
  std::vector<TRankedKey> keys = byName.sorted;
  std::vector<TRankedKey> spare(keys.size());
  RadixPass(keys, spare, static_cast<int>(longest) + 1,
            [&names](TRankedKey k) { return names[IndexOf(k)].size(); });
  return RankSorted(
      keys, [](TRankedKey k) { return IndexOf(k); },
      [&names](TRankedKey x, TRankedKey y) {
        return RankOf(x) == RankOf(y) && names[IndexOf(x)].size() == names[IndexOf(y)].size();
      });
}

TRankedOrder RankAddresses(const std::vector<std::int32_t>& addresses) {
  const size_t n = addresses.size();
  std::vector<TRankedKey> keys(n);
  std::vector<TRankedKey> spare(n);
  for (size_t i = 0; i < n; ++i) {
    keys[i] =
        MakeRankedKey(static_cast<std::uint32_t>(addresses[i]), static_cast<std::uint32_t>(i));
  }
  RadixPass(keys, spare, 1024, [](TRankedKey k) { return (k >> 32) & 1023; });
  RadixPass(keys, spare, 1024, [](TRankedKey k) { return (k >> 42) & 1023; });
  return RankSorted(
      keys, [](TRankedKey k) { return IndexOf(k); },
      [](TRankedKey x, TRankedKey y) { return RankOf(x) == RankOf(y); });
}

}  // namespace ept
