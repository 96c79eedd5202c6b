#include "model/entry_order.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ept {

std::int32_t CompareNames(const Tentry& a, const Tentry& b) {
  const int shorter = std::min(a.name.length(), b.name.length());
  // memcmp compares as unsigned char, which is the byte order we need.
  const int c = std::memcmp(a.name.data(), b.name.data(), shorter);
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.name.length() == b.name.length()) return 0;
  return a.name.length() < b.name.length() ? -1 : 1;
}

std::int32_t CompareLenName(const Tentry& a, const Tentry& b) {
  const std::int32_t d = a.name.length() - b.name.length();
  return d != 0 ? d : CompareNames(a, b);
}

std::int32_t CompareAdr(const Tentry& a, const Tentry& b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a.adr) -
                                   static_cast<std::uint32_t>(b.adr));
}

void QuickSortEntries(std::vector<Tentry*>& a, int lo, int hi, TEntryCompare compare) {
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
    if (lo < j) QuickSortEntries(a, lo, j, compare);
    lo = i;
  } while (lo < hi);
}

}  // namespace ept
