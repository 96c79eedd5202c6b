// The build's three orders are sorted through the entries' ranks. They must leave every array,
// equal entries included, exactly as the quicksort with the same comparison does.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/entry_order.h"
#include "tests/support/entry_of_line.h"
#include "tests/support/quicksort_oracle.h"

namespace ept {
namespace {

std::vector<int> LineNumbers(const std::vector<Tentry*>& a) {
  std::vector<int> result;
  for (const Tentry* e : a) result.push_back(e->lineNo);
  return result;
}

// Names that share long prefixes, repeat, run to 33 bytes or are empty, with bytes above 127;
// addresses in 0..7.
std::string RandomLine(std::mt19937& random) {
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
  std::snprintf(adr, sizeof adr, "#%X", static_cast<unsigned>(random() % 8));
  return "=" + name + " X " + adr;
}

TEST(KeyedSortTest, LeavesTheSameOrderAsTheQuicksort) {
  struct Case {
    void (*keyed)(std::vector<Tentry*>& a, int lo, int hi);
    TEntryCompare plain;
  };
  // Each order on one thread, and with its long parts sorted at once on the workers.
  static const Case kCases[] = {
      {[](std::vector<Tentry*>& a, int lo, int hi) { SortByName(a, lo, hi); }, LiteralCompareNames},
      {[](std::vector<Tentry*>& a, int lo, int hi) { SortByName(a, lo, hi, true); },
       LiteralCompareNames},
      {[](std::vector<Tentry*>& a, int lo, int hi) { SortByAdr(a, lo, hi); }, LiteralCompareAdr},
      {[](std::vector<Tentry*>& a, int lo, int hi) { SortByAdr(a, lo, hi, true); },
       LiteralCompareAdr}};
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<Tentry> block;
    const int n = static_cast<int>(random() % (round % 10 == 0 ? 3000 : 400));
    block.reserve(static_cast<size_t>(n));
    std::vector<Tentry*> list;
    for (int i = 0; i < n; ++i)
      list.push_back(&block.emplace_back(EntryOfLine(RandomLine(random), i)));
    const int lo = n == 0 ? 0 : static_cast<int>(random() % 3 == 0 ? random() % n : 0);
    const int hi = n - 1 - (n == 0 || random() % 3 != 0 ? 0 : static_cast<int>(random() % 2));
    for (const Case& c : kCases) {
      std::vector<Tentry*> keyed = list;
      std::vector<Tentry*> plain = list;
      c.keyed(keyed, lo, hi);
      LiteralQuickSort(plain, lo, hi, c.plain);
      ASSERT_EQ(LineNumbers(keyed), LineNumbers(plain)) << "round " << round << ", n " << n;
    }

    // The whole block placed in name and in address order, on one thread and on the workers.
    if (n > 0) {
      const TRankedOrder names = RankNames(list.data(), list.size());
      std::vector<Tentry*> byName = list;
      std::vector<Tentry*> byAdr = list;
      LiteralQuickSort(byName, 0, n - 1, LiteralCompareNames);
      LiteralQuickSort(byAdr, 0, n - 1, LiteralCompareAdr);
      for (const bool parallel : {false, true}) {
        std::vector<Tentry*> placed(list.size());
        SortBlockByName(block.data(), names, placed.data(), parallel);
        ASSERT_EQ(LineNumbers(placed), LineNumbers(byName)) << "round " << round << ", n " << n;
        SortBlockByAdr(block.data(), block.size(), placed.data(), parallel);
        ASSERT_EQ(LineNumbers(placed), LineNumbers(byAdr)) << "round " << round << ", n " << n;
      }
    }

    // The crc lists, from the whole list in name order.
    std::vector<std::vector<Tentry*>> lists(128);
    for (Tentry* e : list) lists[e->crc].push_back(e);
    const std::vector<std::vector<Tentry*>> inLineOrder = lists;
    SortByLenName(lists, list, RankNames(list.data(), list.size()));
    for (size_t k = 0; k < lists.size(); ++k) {
      std::vector<Tentry*> plain = inLineOrder[k];
      LiteralQuickSort(plain, 0, static_cast<int>(plain.size()) - 1, LiteralCompareLenName);
      ASSERT_EQ(LineNumbers(lists[k]), LineNumbers(plain))
          << "round " << round << ", n " << n << ", crc list " << k;
    }
  }
}

}  // namespace
}  // namespace ept
