// The build's three orders are sorted through the entries' ranks. They must leave every array,
// equal entries included, exactly as the plain sort with the same comparison does.

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "model/entry_order.h"

namespace ept {
namespace {

std::vector<int> LineNumbers(const std::vector<Tentry*>& a) {
  std::vector<int> result;
  for (const Tentry* e : a) result.push_back(e->lineNo);
  return result;
}

// Names that share long prefixes, repeat, run to 33 bytes or are empty, with bytes above 127;
// addresses in 0..7, with `wide` over the whole 32-bit range too, where CompareAdr is not an
// order.
std::string RandomLine(std::mt19937& random, bool wide) {
  static const std::string kStems[] = {"",
                                       "A",
                                       "ABCDEFGH",
                                       "ABCDEFGHI",
                                       "ABCDEFG",
                                       "\xE9\xFF",
                                       "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"};
  std::string name = kStems[random() % std::size(kStems)];
  const int tail = static_cast<int>(random() % 4);
  for (int i = 0; i < tail; ++i) name += static_cast<char>("AB~\x80"[random() % 4]);
  char adr[16];
  const std::uint32_t value = wide && random() % 4 == 0 ? random() : random() % 8;
  std::snprintf(adr, sizeof adr, "#%X", value);
  return "=" + name + " X " + adr;
}

TEST(KeyedSortTest, LeavesTheSameOrderAsThePlainSort) {
  struct Case {
    void (*keyed)(std::vector<Tentry*>& a, int lo, int hi);
    TEntryCompare plain;
  };
  static const Case kCases[] = {
      {SortByName, CompareNames}, {SortByLenName, CompareLenName}, {SortByAdr, CompareAdr}};
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::deque<Tentry> entries;
    const int n = static_cast<int>(random() % (round % 10 == 0 ? 3000 : 400));
    const bool wide = round % 2 == 0;
    std::vector<Tentry*> list;
    for (int i = 0; i < n; ++i) list.push_back(&entries.emplace_back(RandomLine(random, wide), i));
    const int lo = n == 0 ? 0 : static_cast<int>(random() % 3 == 0 ? random() % n : 0);
    const int hi = n - 1 - (n == 0 || random() % 3 != 0 ? 0 : static_cast<int>(random() % 2));
    for (const Case& c : kCases) {
      std::vector<Tentry*> keyed = list;
      std::vector<Tentry*> plain = list;
      c.keyed(keyed, lo, hi);
      QuickSortEntries(plain, lo, hi, c.plain);
      ASSERT_EQ(LineNumbers(keyed), LineNumbers(plain)) << "round " << round << ", n " << n;
    }
  }
}

}  // namespace
}  // namespace ept
