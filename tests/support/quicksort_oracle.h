#pragma once

// The quicksort of entries written out step by step as its description gives it, with its
// three comparisons: the oracle that every fast order of the build is compared with. It
// recurses into the left part and loops over the right part, however deep the data drives it;
// compare is always called with the element first and the pivot second.

#include <cstdint>
#include <utility>
#include <vector>

#include "model/name_order.h"
#include "model/tentry.h"

namespace ept {

/// A three-way comparison: negative when a belongs before b, 0 when equal in this order,
/// positive when a belongs after b.
using TEntryCompare = std::int32_t (*)(const Tentry& a, const Tentry& b);

/// By name, byte by byte as unsigned values; a name before every longer name that begins with
/// it. Returns -1, 0 or +1.
inline std::int32_t LiteralCompareNames(const Tentry& a, const Tentry& b) {
  return CompareNameBytes(a.name.view(), b.name.view());
}

/// By name length (the difference itself), then by LiteralCompareNames.
inline std::int32_t LiteralCompareLenName(const Tentry& a, const Tentry& b) {
  const std::int32_t d = a.name.length() - b.name.length();
  return d != 0 ? d : LiteralCompareNames(a, b);
}

/// a.adr - b.adr in 32-bit two's complement arithmetic.
inline std::int32_t LiteralCompareAdr(const Tentry& a, const Tentry& b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a.adr) -
                                   static_cast<std::uint32_t>(b.adr));
}

/// Sorts a[lo..hi] (both included) in place, the steps of the quicksort on any element type:
/// compare(element, pivot) is a three-way comparison of what the elements stand for.
template <typename T, typename Compare>
void LiteralQuickSort(std::vector<T>& a, int lo, int hi, Compare compare) {
  if (hi < lo) return;
  for (;;) {
    int i = lo;
    int j = hi;
    const T p = a[static_cast<size_t>((lo + hi) / 2)];
    do {
      while (compare(a[static_cast<size_t>(i)], p) < 0) ++i;
      while (compare(a[static_cast<size_t>(j)], p) > 0) --j;
      if (i <= j) {
        std::swap(a[static_cast<size_t>(i)], a[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (lo < j) LiteralQuickSort(a, lo, j, compare);
    lo = i;
    if (i >= hi) return;
  }
}

/// The quicksort of entries with one of the three comparisons.
inline void LiteralQuickSort(std::vector<Tentry*>& a, int lo, int hi, TEntryCompare compare) {
  LiteralQuickSort(a, lo, hi,
                   [compare](const Tentry* x, const Tentry* p) { return compare(*x, *p); });
}

}  // namespace ept
