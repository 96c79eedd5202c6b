#include "model/entry_order.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ept {

namespace {

// The comparisons, inline so that the sort below can be made for each of them. Most names
// differ in their first byte, which is settled before memcmp is called.
inline std::int32_t NamesOrder(const Tentry& a, const Tentry& b) {
  const int shorter = std::min(a.name.length(), b.name.length());
  if (shorter > 0 && a.name[0] != b.name[0]) return a.name[0] < b.name[0] ? -1 : 1;
  // memcmp compares as unsigned char, which is the byte order we need.
  const int c = std::memcmp(a.name.data(), b.name.data(), shorter);
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.name.length() == b.name.length()) return 0;
  return a.name.length() < b.name.length() ? -1 : 1;
}

inline std::int32_t LenNameOrder(const Tentry& a, const Tentry& b) {
  const std::int32_t d = a.name.length() - b.name.length();
  return d != 0 ? d : NamesOrder(a, b);
}

inline std::int32_t AdrOrder(const Tentry& a, const Tentry& b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a.adr) -
                                   static_cast<std::uint32_t>(b.adr));
}

// The one quicksort, for any callable comparison. Every instance takes the same steps, so the
// order of equal entries does not depend on which one runs.
template <typename Compare>
void QuickSortWith(std::vector<Tentry*>& a, int lo, int hi, Compare compare) {
  if (hi < lo) return;
  do {
    int i = lo;
    int j = hi;
    const Tentry& p = *a[lo + (hi - lo) / 2];
    do {
      while (compare(*a[i], p) < 0) ++i;
      while (compare(*a[j], p) > 0) --j;
      if (i <= j) {
        std::swap(a[i], a[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (lo < j) QuickSortWith(a, lo, j, compare);
    lo = i;
  } while (lo < hi);
}

}  // namespace

std::int32_t CompareNames(const Tentry& a, const Tentry& b) { return NamesOrder(a, b); }

std::int32_t CompareLenName(const Tentry& a, const Tentry& b) { return LenNameOrder(a, b); }

std::int32_t CompareAdr(const Tentry& a, const Tentry& b) { return AdrOrder(a, b); }

void QuickSortEntries(std::vector<Tentry*>& a, int lo, int hi, TEntryCompare compare) {
  // The build's three orders get a sort with the comparison inlined; it is the hot loop of a
  // build.
  using E = const Tentry&;
  if (compare == CompareNames) {
    return QuickSortWith(a, lo, hi, [](E x, E y) { return NamesOrder(x, y); });
  }
  if (compare == CompareLenName) {
    return QuickSortWith(a, lo, hi, [](E x, E y) { return LenNameOrder(x, y); });
  }
  if (compare == CompareAdr) {
    return QuickSortWith(a, lo, hi, [](E x, E y) { return AdrOrder(x, y); });
  }
  QuickSortWith(a, lo, hi, compare);
}

}  // namespace ept
