// The ranked sorts against the quicksort written out step by step (tests/support's oracle), on
// many random arrays full of equal elements.

#include "model/ranked_order.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "model/name_order.h"
#include "tests/support/list_generator.h"
#include "tests/support/quicksort_oracle.h"
#include "tests/support/small_stack.h"

namespace ept {
namespace {

template <typename Compare>
std::vector<int> Literal(int n, Compare compare) {
  std::vector<int> a(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) a[static_cast<size_t>(i)] = i;
  LiteralQuickSort(a, 0, n - 1, compare);
  return a;
}

std::vector<int> Ranked(const TRankedOrder& order) {
  std::vector<std::uint32_t> indices(order.rankOfIndex.size());
  QuickSortRanked(order, indices.data());
  return std::vector<int>(indices.begin(), indices.end());
}

// Arrays whose elements are equal more often than not, or hardly ever, depending on `spread`:
// names of few bytes from a small alphabet, or long ones that share their first 8 bytes and
// more (bytes 0 and above 127 among them); addresses from a small range or from all 20 bits.
struct TRandomArray {
  std::vector<std::string> names;
  std::vector<std::int32_t> addresses;

  TRandomArray(std::mt19937& random, int n) {
    static const std::string kStems[] = {"", "ABCDEFGH", "ABCDEFGHIJ", std::string("A\0", 2),
                                         "\xF0\x80"};
    const int spread = static_cast<int>(random() % 4);
    const auto adrRange =
        static_cast<std::uint32_t>(spread == 3 ? 0x100000 : 1 + random() % (2 * n + 2));
    for (int i = 0; i < n; ++i) {
      std::string name = spread == 0 ? "" : kStems[random() % std::size(kStems)];
      const int tail = static_cast<int>(random() % (spread == 3 ? 8 : 3));
      for (int k = 0; k < tail; ++k) name += "AB\x80\x01"[random() % (spread == 1 ? 2 : 4)];
      names.push_back(name);
      addresses.push_back(static_cast<std::int32_t>(random() % adrRange));
    }
  }
};

// Entries that bear the names, whatever bytes they hold. REQUIRES: no name is longer than 33.
std::vector<Tentry> EntriesNamed(const std::vector<std::string>& names) {
  std::vector<Tentry> entries(names.size());
  for (size_t i = 0; i < names.size(); ++i) entries[i].name = TShortName(names[i]);
  return entries;
}

void ExpectSameAsLiteral(const TRandomArray& r, int round) {
  const int n = static_cast<int>(r.names.size());
  const std::vector<Tentry> entries = EntriesNamed(r.names);
  std::vector<const Tentry*> pointers;
  for (const Tentry& e : entries) pointers.push_back(&e);
  const TRankedOrder byName = RankNames(pointers.data(), pointers.size());
  const auto names = [&](int x, int y) {
    return CompareNameBytes(r.names[static_cast<size_t>(x)], r.names[static_cast<size_t>(y)]);
  };
  ASSERT_EQ(Ranked(byName), Literal(n, names)) << "names, round " << round << ", n " << n;
  const auto addresses = [&](int x, int y) { return r.addresses[x] - r.addresses[y]; };
  ASSERT_EQ(Ranked(RankAddresses(r.addresses)), Literal(n, addresses))
      << "addresses, round " << round << ", n " << n;
}

TEST(RankedOrderTest, SortsSmallArraysAsTheQuicksortDoes) {
  std::mt19937 random(11);
  for (int round = 0; round < 300000; ++round) {
    const TRandomArray r(random, static_cast<int>(random() % 24));
    ExpectSameAsLiteral(r, round);
  }
}

TEST(RankedOrderTest, SortsLargeArraysAsTheQuicksortDoes) {
  std::mt19937 random(12);
  for (int round = 0; round < 1500; ++round) {
    const int n = round % 100 == 0 ? 20000 + static_cast<int>(random() % 5000)
                                   : 24 + static_cast<int>(random() % 1000);
    const TRandomArray r(random, n);
    ExpectSameAsLiteral(r, round);
  }
}

// Beyond 65536 elements a key no longer fits 32 bits: the wide keys take the same steps, with
// ranks and indices above 2^16, and on one thread as on the workers.
TEST(RankedOrderTest, SortsMoreElementsThanNarrowKeysHold) {
  std::mt19937 random(13);
  for (const int n : {65536, 65537, 70001}) {
    std::vector<std::int32_t> adr(static_cast<size_t>(n));
    for (std::int32_t& a : adr) a = static_cast<std::int32_t>(random() % 40000);
    const TRankedOrder order = RankAddresses(adr);
    const std::vector<int> literal = Literal(n, [&](int x, int y) { return adr[x] - adr[y]; });
    EXPECT_EQ(Ranked(order), literal) << "n " << n;
    std::vector<std::uint32_t> shared(static_cast<size_t>(n));
    QuickSortRanked(order, shared.data(), true);
    EXPECT_EQ(std::vector<int>(shared.begin(), shared.end()), literal) << "n " << n << ", at once";
  }
}

// The addresses that drive the quicksort deepest, sorted on a stack of 64 KiB: every part holds
// the shared lowest address, so every part is partitioned, and recursion into the left part
// would go 9,999 levels deep and overflow the stack.
TEST(RankedOrderTest, DeepestPartitionsNeedLittleStack) {
  constexpr int n = 10000;
  const std::vector<std::int32_t> adr = AddressesThatDriveTheSortDeep(n);
  const TRankedOrder order = RankAddresses(adr);
  std::vector<int> ranked;
  ASSERT_TRUE(RunOnSmallStack(64 << 10, [&] { ranked = Ranked(order); }));
  EXPECT_EQ(ranked, Literal(n, [&](int x, int y) { return adr[x] - adr[y]; }));
}

TEST(RankedOrderTest, RanksAreDenseAndDescribeTheSortedKeys) {
  const std::vector<Tentry> entries = EntriesNamed({"B", "A", "B", "", "AB"});
  const Tentry* const pointers[] = {&entries[0], &entries[1], &entries[2], &entries[3],
                                    &entries[4]};
  const TRankedOrder order = RankNames(pointers, std::size(pointers));
  EXPECT_EQ(order.rankOfIndex, (std::vector<std::uint32_t>{3, 1, 3, 0, 2}));
  EXPECT_EQ(order.firstOfRank, (std::vector<std::uint32_t>{0, 1, 2, 3, 5}));
  EXPECT_EQ(order.sorted, (std::vector<std::uint32_t>{3, 1, 4, 0, 2}));
  EXPECT_EQ(RankAddresses({5, 0xFFFFF, 5, 0}).rankOfIndex,
            (std::vector<std::uint32_t>{1, 2, 1, 0}));
}

}  // namespace
}  // namespace ept
