#include "model/entry_order.h"

#include <utility>

#include "model/name_order.h"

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

// An entry with the start of its sort key beside it. Following a pointer to every entry at
// each comparison is what made the sorts slow: the entries of a large list do not fit in the
// cache, while the keys do. Where two keys differ their order is the entry order; where they
// are equal the entries themselves decide.
struct TKeyed {
  std::uint64_t key;
  Tentry* entry;
};

// The first 8 bytes of the name, the first byte most significant; bytes past the name are 0,
// so where the words differ they order as the names do (a name before its continuations).
std::uint64_t NamePrefix(const TShortName& name) {
  std::uint64_t word = 0;
  for (int i = 0; i < 8; ++i) word = word << 8 | (i < name.length() ? name[i] : 0);
  return word;
}

template <typename KeyOf, typename Compare>
void QuickSortKeyed(std::vector<Tentry*>& a, int lo, int hi, KeyOf keyOf, Compare compare) {
  if (hi <= lo) return;
  std::vector<TKeyed> keyed(static_cast<size_t>(hi - lo + 1));
  for (int i = lo; i <= hi; ++i) keyed[static_cast<size_t>(i - lo)] = {keyOf(*a[i]), a[i]};
  QuickSortWith(keyed.data(), 0, hi - lo, compare);
  for (int i = lo; i <= hi; ++i) a[i] = keyed[static_cast<size_t>(i - lo)].entry;
}

// Orders by key where the keys differ, by the entries themselves where they are equal.
template <typename Tie>
auto KeyThen(Tie tie) {
  return [tie](const TKeyed& x, const TKeyed& y) -> std::int32_t {
    if (x.key != y.key) return x.key < y.key ? -1 : 1;
    return tie(*x.entry, *y.entry);
  };
}

}  // namespace

std::int32_t CompareNames(const Tentry& a, const Tentry& b) { return NamesOrder(a, b); }

std::int32_t CompareLenName(const Tentry& a, const Tentry& b) { return LenNameOrder(a, b); }

std::int32_t CompareAdr(const Tentry& a, const Tentry& b) { return AdrOrder(a, b); }

void QuickSortEntries(std::vector<Tentry*>& a, int lo, int hi, TEntryCompare compare) {
  QuickSortWith(a.data(), lo, hi,
                [compare](const Tentry* x, const Tentry* y) { return compare(*x, *y); });
}

using E = const Tentry&;

void SortByName(std::vector<Tentry*>& a, int lo, int hi) {
  QuickSortKeyed(
      a, lo, hi, [](E e) { return NamePrefix(e.name); },
      KeyThen([](E x, E y) { return NamesOrder(x, y); }));
}

void SortByLenName(std::vector<Tentry*>& a, int lo, int hi) {
  const auto keyOf = [](E e) {
    return static_cast<std::uint64_t>(e.name.length()) << 56 | NamePrefix(e.name) >> 8;
  };
  QuickSortKeyed(a, lo, hi, keyOf, KeyThen([](E x, E y) { return LenNameOrder(x, y); }));
}

void SortByAdr(std::vector<Tentry*>& a, int lo, int hi) {
  // The key is the address; two keys compare as CompareAdr compares their entries.
  QuickSortKeyed(
      a, lo, hi, [](E e) { return static_cast<std::uint32_t>(e.adr); },
      [](const TKeyed& x, const TKeyed& y) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(x.key) -
                                         static_cast<std::uint32_t>(y.key));
      });
}

}  // namespace ept
