#include "model/ranked_order.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "model/name_order.h"
#include "model/task_group.h"

// The scans' tests take four narrow keys at once where SSE2 is there (every x86-64 processor).
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define EPT_SORT_SSE2 1
#else
#define EPT_SORT_SSE2 0
#endif

namespace ept {

namespace {

// A part of at least this many elements is worth a task of its own: shorter ones take less
// time than handing them over.
constexpr int kTaskFrom = 1024;

// Keys of the narrow form (uint32_t) or the wide one (uint64_t).
template <typename Key>
struct TKeyForm {
  static constexpr int kIndexBits = 4 * static_cast<int>(sizeof(Key));
  static constexpr Key kIndexMask = (Key{1} << kIndexBits) - 1;
  static constexpr Key Make(std::uint32_t rank, std::uint32_t index) {
    return Key{rank} << kIndexBits | index;
  }
  static constexpr std::uint32_t RankOf(Key key) {
    return static_cast<std::uint32_t>(key >> kIndexBits);
  }
  static constexpr std::uint32_t IndexOf(Key key) {
    return static_cast<std::uint32_t>(key & kIndexMask);
  }
};

// Bit k: a[k] is before the pivot (a[k] < bound, the lowest key of the pivot's rank), for
// k < n; with kAfter, a[k] is after it (a[k] > bound, the highest).  REQUIRES: n <= 32.
template <bool kAfter, typename Key>
std::uint32_t BeyondBits(const Key* a, int n, Key bound) {
  std::uint32_t bits = 0;
  int k = 0;
#if EPT_SORT_SSE2
  if constexpr (sizeof(Key) == 4) {
    // Unsigned keys compare as signed ones once their top bits are flipped.
    const __m128i flip = _mm_set1_epi32(INT32_MIN);
    const __m128i edge = _mm_xor_si128(_mm_set1_epi32(static_cast<int>(bound)), flip);
    const auto four = [a, flip, edge](int at) {
      const __m128i v =
          _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at)), flip);
      const __m128i beyond = kAfter ? _mm_cmpgt_epi32(v, edge) : _mm_cmpgt_epi32(edge, v);
      return static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(beyond)));
    };
    if (n == 32) {  // a whole block of the partition, unrolled
#pragma GCC unroll 8
      for (int g = 0; g < 32; g += 4) bits |= four(g) << g;
      return bits;
    }
    for (; k + 4 <= n; k += 4) bits |= four(k) << k;
  }
#endif
  for (; k < n; ++k) bits |= std::uint32_t{kAfter ? a[k] > bound : a[k] < bound} << k;
  return bits;
}

// The n low bits set.  REQUIRES: n <= 32.
inline std::uint32_t LowBits(int n) {
  return n == 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << n) - 1;
}

// Bit k: a[k] is not before the pivot (a[k] >= below), for k < n.  REQUIRES: n <= 32.
template <typename Key>
std::uint32_t NotBeforeBits(const Key* a, int n, Key below) {
  return ~BeyondBits<false>(a, n, below) & LowBits(n);
}

// Bit k: a[k] is not after the pivot (a[k] <= above), for k < n.  REQUIRES: n <= 32.
template <typename Key>
std::uint32_t NotAfterBits(const Key* a, int n, Key above) {
  return ~BeyondBits<true>(a, n, above) & LowBits(n);
}

template <typename Key>
struct TRankedSort {
  using Form = TKeyForm<Key>;
  const std::uint32_t* sorted;  // the element indices in rank order
  const std::uint32_t* firstOfRank;
  TTaskGroup* tasks;  // where the long parts go, or none

  // a[lo..hi] holds every element whose rank lies strictly between kl and kh, and no element
  // of a rank outside kl..kh: the partitions above it put every element that is below or
  // above their pivot on one side. Of the ranks kl and kh it may hold any number, the pivots'
  // equals that fell on its side. Where no two of its elements are equal, every correct sort
  // leaves them in one order, which this puts them in, and returns true: the element of rank kl
  // if there is one, the ranks between, which `sorted` holds in order, then the element of rank
  // kh if there is one. Where two are equal it returns false and leaves the part as it was.
  //  REQUIRES: hi > lo.
  bool PlaceIfDistinct(Key* a, int lo, int hi, std::uint32_t kl, std::uint32_t kh) const {
    if (kl == kh) return false;  // two elements or more, all of one rank
    const std::uint32_t m = static_cast<std::uint32_t>(hi - lo + 1);
    const std::uint32_t innerFrom = firstOfRank[kl + 1];
    const std::uint32_t inner = firstOfRank[kh] - innerFrom;
    // Every element of the ranks between stands here: each of those ranks held once, and at
    // most one element of each of the two ranks at the ends.
    if (inner != kh - kl - 1 || m - inner > 2) return false;
    const auto heldOnce = [this](std::uint32_t k) {
      return firstOfRank[k + 1] - firstOfRank[k] == 1;
    };
    Key low = 0;
    Key high = 0;
    int lows = 0;
    int highs = 0;
    if (m - inner == 2 && heldOnce(kl) && heldOnce(kh)) {
      low = Form::Make(kl, sorted[firstOfRank[kl]]);
      high = Form::Make(kh, sorted[firstOfRank[kh]]);
      lows = highs = 1;
    } else if (m > inner) {
      for (int k = lo; k <= hi; ++k) {
        const std::uint32_t rank = Form::RankOf(a[k]);
        if (rank == kl) {
          low = a[k];
          ++lows;
        } else if (rank == kh) {
          high = a[k];
          ++highs;
        }
      }
      if (lows > 1 || highs > 1) return false;
    }
    Key* out = a + lo;
    if (lows == 1) *out++ = low;
    // The element at `sorted[innerFrom + k]` is the one of rank kl + 1 + k.
    for (std::uint32_t k = 0; k < inner; ++k)
      out[k] = Form::Make(kl + 1 + k, sorted[innerFrom + k]);
    if (highs == 1) out[inner] = high;
    return true;
  }

  // The quicksort's partition of a[lo..hi] around the key p, leaving i and j where its loop
  // leaves them:
  //
  //   do {
  //     while (a[i] before p) ++i;
  //     while (a[j] after p) --j;
  //     if (i <= j) swap a[i] and a[j], ++i, --j;
  //   } while (i <= j);
  //
  // Its k-th swap pairs the k-th element from the left that is not before p with the k-th from
  // the right that is not after p, as long as the two scans have not met. Those are found a
  // block at a time from both ends, every element of a block tested and its position kept or
  // not without a branch, and swapped in pairs; where fewer than two blocks are left between
  // the scans, the loop above takes over from the last swap.
  static void Partition(Key* a, int lo, int hi, Key p, int& iOut, int& jOut) {
    // A key compares with the pivot as its rank does, so the scans compare whole keys with the
    // lowest and the highest key of the pivot's rank.
    const Key below = p & ~Form::kIndexMask;
    const Key above = p | Form::kIndexMask;
    constexpr int kBlock = 32;
    // Bit k of `left`: a[leftBase + k] is not before the pivot and not yet swapped; bit k of
    // `right`: a[rightBase + k] is not after it and not yet swapped. The k-th swap takes the
    // lowest bit of one and the highest of the other.
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    int leftBase = lo;
    int rightBase = hi;
    int nextLeft = lo;   // the first position the left scan has not tested
    int nextRight = hi;  // the last position the right scan has not tested
    while (nextRight - nextLeft + 1 >= 2 * kBlock) {
      if (left == 0) {
        leftBase = nextLeft;
        left = NotBeforeBits(a + nextLeft, kBlock, below);
        nextLeft += kBlock;
      }
      if (right == 0) {
        rightBase = nextRight - (kBlock - 1);
        right = NotAfterBits(a + rightBase, kBlock, above);
        nextRight -= kBlock;
      }
      while (left != 0 && right != 0) {
        const int l = std::countr_zero(left);
        const int r = 31 - std::countl_zero(right);
        std::swap(a[leftBase + l], a[rightBase + r]);
        left &= left - 1;
        right ^= std::uint32_t{1} << r;
      }
    }
    // The loop goes on after the last swap as if it had made every one before. Its next left
    // scan passes over the elements the blocks tested and found before the pivot: it stops at
    // the first one found not before it and not yet swapped, or else goes on from the first
    // element the blocks did not test. The right scan likewise. Where the blocks have tested
    // every element, that first untested one on the left is the last tested on the right, not
    // after the pivot unless swapped already, and the scans stop there as they would.
    int i = left != 0 ? leftBase + std::countr_zero(left) : nextLeft;
    int j = right != 0 ? rightBase + 31 - std::countl_zero(right) : nextRight;
    if (j - i + 1 <= kMaskBits) {
      FinishByMasks(a, below, above, i, j);
    } else {
      while (i <= j) {
        while (a[i] < below) ++i;
        while (a[j] > above) --j;
        if (i <= j) {
          std::swap(a[i], a[j]);
          ++i;
          --j;
        }
      }
    }
    iOut = i;
    jOut = j;
  }

  static constexpr int kMaskBits = 64;

  // The partition loop from i and j on, for at most kMaskBits elements a[i..j], with one mask
  // bit for each of them. The left scan from i stops at the first element not before the pivot:
  // the first such element of a[i..j] as it was, which no swap has reached yet, or else a[j+1],
  // where the last swap (or, at the start, the pivot) left one. The right scan likewise stops
  // at the last element of a[i..j] not after the pivot, or else at a[i-1]. Each swap then
  // takes the two elements the scans found, and leaves the rest of a[i..j] as it was.
  //  REQUIRES: 0 <= j - i + 1 <= kMaskBits; a[j+1] not before the pivot unless a[i..j] holds
  //  such an element, a[i-1] not after it unless a[i..j] holds such an element.
  static void FinishByMasks(Key* a, Key below, Key above, int& i, int& j) {
    const int base = i;
    const int width = j - i + 1;
    if (width <= 0) return;
    // Bit x: a[base + x] is not before the pivot; is not after it.
    const int lowWidth = std::min(width, 32);
    std::uint64_t notBefore = NotBeforeBits(a + base, lowWidth, below);
    std::uint64_t notAfter = NotAfterBits(a + base, lowWidth, above);
    if (width > 32) {
      notBefore |= std::uint64_t{NotBeforeBits(a + base + 32, width - 32, below)} << 32;
      notAfter |= std::uint64_t{NotAfterBits(a + base + 32, width - 32, above)} << 32;
    }
    int leftStop = width;  // a[base + width] holds an element not before the pivot
    int rightStop = -1;    // a[base - 1] holds one not after it
    for (;;) {
      const int left = notBefore != 0 ? std::countr_zero(notBefore) : width;
      const int right = notAfter != 0 ? 63 - std::countl_zero(notAfter) : -1;
      const int si = std::min(left, leftStop);
      const int sj = std::max(right, rightStop);
      if (si > sj) {
        i = base + si;
        j = base + sj;
        return;
      }
      // The scans stopped inside a[i..j], at `left` and `right`.
      std::swap(a[base + si], a[base + sj]);
      if (si + 1 > sj - 1) {
        i = base + si + 1;
        j = base + sj - 1;
        return;
      }
      notBefore &= notBefore - 1;
      notAfter &= ~(std::uint64_t{1} << sj);
      leftStop = sj;
      rightStop = si;
    }
  }

  // Sorts a[lo..hi] as Sort does, in a task of its own where it is long enough.
  void SortPart(Key* a, int lo, int hi, std::uint32_t kl, std::uint32_t kh) const {
    if (tasks != nullptr && hi - lo + 1 >= kTaskFrom) {
      tasks->Add([sort = *this, a, lo, hi, kl, kh] { sort.Sort(a, lo, hi, kl, kh); });
    } else {
      Sort(a, lo, hi, kl, kh);
    }
  }

  // The quicksort's steps. A part's steps depend on nothing outside it, so the parts may be
  // sorted in any order, or at once.
  void Sort(Key* a, int lo, int hi, std::uint32_t kl, std::uint32_t kh) const {
    while (lo < hi) {
      if (PlaceIfDistinct(a, lo, hi, kl, kh)) return;
      const Key p = a[lo + (hi - lo) / 2];
      int i;
      int j;
      Partition(a, lo, hi, p, i, j);
      // a[lo..j] holds ranks kl..pivot, a[i..hi] ranks pivot..kh; the smaller part by
      // recursion, the larger by the loop.
      const std::uint32_t pivot = Form::RankOf(p);
      if (j - lo < hi - i) {
        if (lo < j) SortPart(a, lo, j, kl, pivot);
        lo = i;
        kl = pivot;
      } else {
        if (i < hi) SortPart(a, i, hi, pivot, kh);
        hi = j;
        kh = pivot;
      }
    }
  }
};

// QuickSortRanked with keys of the form Key in keys[0..n-1], which may be `out` itself.
template <typename Key>
void QuickSortKeys(const TRankedOrder& order, Key* keys, std::uint32_t* out, bool parallel) {
  using Form = TKeyForm<Key>;
  const std::size_t n = order.rankOfIndex.size();
  for (std::size_t i = 0; i < n; ++i) {
    keys[i] = Form::Make(order.rankOfIndex[i], static_cast<std::uint32_t>(i));
  }
  const TRankedSort<Key> sort{order.sorted.data(), order.firstOfRank.data(), nullptr};
  const int hi = static_cast<int>(n) - 1;
  if (parallel) {
    TTaskGroup parts(true);
    TRankedSort<Key>{sort.sorted, sort.firstOfRank, &parts}.Sort(keys, 0, hi, 0,
                                                                 order.RankCount() - 1);
    parts.Wait();
  } else {
    // No group, whose every use takes the workers' lock: the crc lists sort many short orders
    // at once.
    sort.Sort(keys, 0, hi, 0, order.RankCount() - 1);
  }
  for (std::size_t k = 0; k < n; ++k) out[k] = Form::IndexOf(keys[k]);
}

// The ranks of elements already in their order: `same(x, y)` says whether two neighbours are
// equal in it.
template <typename T, typename IndexOfT, typename Same>
TRankedOrder RankSorted(std::span<const T> inOrder, IndexOfT indexOf, Same same) {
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
    order.sorted[k] = index;
    order.rankOfIndex[index] = rank;
  }
  order.firstOfRank.push_back(static_cast<std::uint32_t>(n));
  return order;
}

// The 8 bytes at `bytes` as a number, the first byte most significant.
std::uint64_t BigEndianWord(const unsigned char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// The first 8 bytes of a name held in place, the first byte most significant, 0 past its end
// (its bytes past its end are zeros). Where two words differ they order as their names do: at
// the first byte that differs either both names have a byte, or the shorter name ended and the
// longer one, which it begins, goes on.
std::uint64_t NamePrefix(const TShortName& name) {
  static_assert(TShortName::kMaxLength >= 8);
  return BigEndianWord(reinterpret_cast<const unsigned char*>(name.data()));
}

struct TPrefixed {
  std::uint64_t prefix;
  std::uint32_t index;
};

// Below this many elements one comparison sort is quicker than spreading them over buckets.
constexpr size_t kBucketsFrom = 512;
// About one bucket for every element, 2^8 to 2^16 of them.
int BucketBits(size_t n) { return std::clamp(static_cast<int>(std::bit_width(n)), 8, 16); }

// Sorts keys[] with `before`, which orders prefixes as numbers first: the keys are spread over
// buckets by the highest BucketBits(n) bits that any prefix has, and each bucket sorted alone;
// with `parallel`, in pieces of about equal numbers of keys at once.
template <typename Before>
void BucketSortPrefixes(std::vector<TPrefixed>& keys, Before before, bool parallel) {
  std::uint64_t any = 0;
  for (const TPrefixed& k : keys) any |= k.prefix;
  const int bits = BucketBits(keys.size());
  const int shift = std::max(0, static_cast<int>(std::bit_width(any)) - bits);
  std::vector<std::uint32_t> start((size_t{1} << bits) + 1, 0);
  // A shifted prefix is below 2^bits, so it fits a size_t on 32-bit targets (the page) too.
  for (const TPrefixed& k : keys) ++start[static_cast<size_t>(k.prefix >> shift) + 1];
  for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
  std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
  std::vector<TPrefixed> spread(keys.size());
  for (const TPrefixed& k : keys) spread[next[static_cast<size_t>(k.prefix >> shift)]++] = k;
  // The buckets from..to-1, walked by their keys: most buckets are empty, and a test of each
  // would be mispredicted about as often as it is taken.
  const auto sortBuckets = [&spread, &start, &before, shift](size_t from, size_t to) {
    const std::uint32_t last = start[to];
    for (std::uint32_t k = start[from]; k < last;) {
      const std::uint32_t end = start[static_cast<size_t>(spread[k].prefix >> shift) + 1];
      if (end - k > 1) std::sort(spread.begin() + k, spread.begin() + end, before);
      k = end;
    }
  };
  const size_t buckets = start.size() - 1;
  const size_t pieces = parallel ? kTaskPieces : 1;
  TTaskGroup tasks(parallel);
  size_t from = 0;
  for (size_t piece = 1; piece <= pieces; ++piece) {
    // The buckets up to the one in which the piece's share of keys ends.
    const std::uint32_t until = static_cast<std::uint32_t>(keys.size() * piece / pieces);
    size_t to = piece == pieces
                    ? buckets
                    : static_cast<size_t>(
                          std::upper_bound(start.begin() + static_cast<std::ptrdiff_t>(from),
                                           start.end() - 1, until) -
                          start.begin()) -
                          1;
    to = std::max(to, from);
    if (to > from) tasks.Add([&sortBuckets, from, to] { sortBuckets(from, to); });
    from = to;
  }
  tasks.Wait();
  keys.swap(spread);
}

// The ranks of elements by a 64-bit prefix of their key: where two prefixes differ they order
// as the elements do; where they are equal `compare(x, y)`, three-way on element indices,
// decides.
template <typename Compare>
TRankedOrder RankByPrefix(std::vector<TPrefixed>& keys, Compare compare, bool parallel = false) {
  const auto before = [&compare](const TPrefixed& x, const TPrefixed& y) {
    if (x.prefix != y.prefix) return x.prefix < y.prefix;
    return compare(x.index, y.index) < 0;
  };
  if (keys.size() < kBucketsFrom) {
    std::sort(keys.begin(), keys.end(), before);
  } else {
    BucketSortPrefixes(keys, before, parallel);
  }
  return RankSorted(
      std::span<const TPrefixed>(keys), [](const TPrefixed& k) { return k.index; },
      [&compare](const TPrefixed& x, const TPrefixed& y) {
        return x.prefix == y.prefix && compare(x.index, y.index) == 0;
      });
}

// RankNames of the n names nameAt(0..n-1), whose prefixes are prefixAt(0..n-1).
template <typename NameAt, typename PrefixAt>
TRankedOrder RankNamesAt(std::size_t n, NameAt nameAt, PrefixAt prefixAt, bool parallel) {
  std::vector<TPrefixed> keys(n);
  for (std::uint32_t i = 0; i < n; ++i) keys[i] = {prefixAt(i), i};
  return RankByPrefix(
      keys,
      [&nameAt](std::uint32_t x, std::uint32_t y) {
        return CompareNameBytes(nameAt(x), nameAt(y));
      },
      parallel);
}

}  // namespace

void QuickSortRanked(const TRankedOrder& order, std::uint32_t* out, bool parallel) {
  const std::size_t n = order.rankOfIndex.size();
  if (order.RankCount() == n) {
    // No two elements are equal: every correct sort gives the rank order, `sorted` itself.
    std::copy(order.sorted.begin(), order.sorted.end(), out);
  } else if (n <= (std::size_t{1} << TKeyForm<std::uint32_t>::kIndexBits)) {
    // The narrow keys are sorted in `out` itself.
    QuickSortKeys<std::uint32_t>(order, out, out, parallel);
  } else {
    // Every place is written before it is read.
    const std::unique_ptr<std::uint64_t[]> keys(new std::uint64_t[n]);
    QuickSortKeys<std::uint64_t>(order, keys.get(), out, parallel);
  }
}

TRankedOrder RankNames(const Tentry* const* entries, std::size_t n, bool parallel) {
  return RankNamesAt(
      n, [entries](std::uint32_t i) { return entries[i]->name.view(); },
      [entries](std::uint32_t i) { return NamePrefix(entries[i]->name); }, parallel);
}

TRankedOrder RankAddresses(const std::vector<std::int32_t>& addresses) {
  const size_t n = addresses.size();
  if (n < kBucketsFrom) {
    std::vector<TPrefixed> keys(n);
    for (size_t i = 0; i < n; ++i) {
      keys[i] = {static_cast<std::uint32_t>(addresses[i]), static_cast<std::uint32_t>(i)};
    }
    return RankByPrefix(keys, [](std::uint32_t, std::uint32_t) { return 0; });
  }
  // Addresses have 20 bits: two counting passes of 10 bits each, the low half first, sort them,
  // both halves counted in one pass. A key is the address above the index.
  constexpr int kDigitBits = 10;
  constexpr std::uint32_t kDigits = std::uint32_t{1} << kDigitBits;
  static_assert(kMaxAddress < (std::int32_t{1} << (2 * kDigitBits)));
  std::vector<std::uint32_t> low(kDigits + 1, 0);
  std::vector<std::uint32_t> high(kDigits + 1, 0);
  for (const std::int32_t adr : addresses) {
    const auto a = static_cast<std::uint32_t>(adr);
    ++low[(a & (kDigits - 1)) + 1];
    ++high[(a >> kDigitBits) + 1];
  }
  for (std::uint32_t d = 1; d <= kDigits; ++d) {
    low[d] += low[d - 1];
    high[d] += high[d - 1];
  }
  // Every place of both is written before it is read.
  const std::unique_ptr<std::uint64_t[]> byLow(new std::uint64_t[n]);
  const std::unique_ptr<std::uint64_t[]> byAdr(new std::uint64_t[n]);
  for (size_t i = 0; i < n; ++i) {
    const auto a = static_cast<std::uint32_t>(addresses[i]);
    byLow[low[a & (kDigits - 1)]++] = std::uint64_t{a} << 32 | i;
  }
  for (size_t k = 0; k < n; ++k) {
    const std::uint64_t key = byLow[k];
    byAdr[high[static_cast<std::uint32_t>(key >> (32 + kDigitBits))]++] = key;
  }
  return RankSorted(
      std::span<const std::uint64_t>(byAdr.get(), n),
      [](std::uint64_t key) { return static_cast<std::uint32_t>(key); },
      [](std::uint64_t x, std::uint64_t y) { return (x ^ y) >> 32 == 0; });
}

}  // namespace ept
