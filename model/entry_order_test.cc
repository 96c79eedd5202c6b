#include "model/entry_order.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/list_generator.h"
#include "tests/support/small_stack.h"

namespace ept {
namespace {

// Entries made from (name, address) pairs; the results are read back as their names.
class Entries {
 public:
  Tentry* Add(const std::string& name, std::int32_t adr) {
    char line[80];
    std::snprintf(line, sizeof line, "=%s X #%X", name.c_str(), static_cast<unsigned>(adr));
    return &entries_.emplace_back(line, static_cast<int>(entries_.size()));
  }
  std::vector<Tentry*> All() {
    std::vector<Tentry*> all;
    for (Tentry& e : entries_) all.push_back(&e);
    return all;
  }

 private:
  std::deque<Tentry> entries_;
};

std::vector<int> LineNumbers(const std::vector<Tentry*>& a) {
  std::vector<int> result;
  for (const Tentry* e : a) result.push_back(e->lineNo);
  return result;
}

std::vector<std::string> Names(const std::vector<Tentry*>& a) {
  std::vector<std::string> result;
  for (const Tentry* e : a) result.push_back(e->name.str());
  return result;
}

TEST(CompareTest, NamesAreComparedAsUnsignedBytes) {
  Entries es;
  Tentry* empty = es.Add("", 0);
  Tentry* empty2 = es.Add("", 0);
  Tentry* ab = es.Add("AB", 0);
  Tentry* abc = es.Add("ABC", 0);
  Tentry* b = es.Add("B", 0);
  Tentry* z = es.Add("Z", 0);
  Tentry* a = es.Add("a", 0);
  Tentry* high = es.Add("\xff", 0);
  EXPECT_EQ(CompareNames(*empty, *empty2), 0);
  EXPECT_EQ(CompareNames(*empty, *b), -1);
  EXPECT_EQ(CompareNames(*ab, *abc), -1);
  EXPECT_EQ(CompareNames(*abc, *b), -1);
  EXPECT_EQ(CompareNames(*z, *a), -1);
  EXPECT_EQ(CompareNames(*high, *a), 1);
  EXPECT_EQ(CompareLenName(*abc, *b), 2);
  EXPECT_EQ(CompareLenName(*b, *abc), -2);
  EXPECT_EQ(CompareLenName(*abc, *abc), 0);
  EXPECT_EQ(CompareLenName(*z, *b), 1);
}

TEST(CompareTest, AddressDifferenceIsSigned) {
  Entries es;
  EXPECT_EQ(CompareAdr(*es.Add("A", 0xFFFFF), *es.Add("B", 0)), 0xFFFFF);
  EXPECT_EQ(CompareAdr(*es.Add("A", 1), *es.Add("B", 3)), -2);
}

TEST(QuickSortEntriesTest, LeavesEqualEntriesInItsOwnOrder) {
  const struct {
    std::vector<std::pair<std::string, std::int32_t>> entries;
    TEntryCompare compare;
    std::vector<int> order;  // line numbers after the sort
  } cases[] = {
      // addresses 2, 1, 2, 1, 2 as a..e end as d, b, e, a, c
      {{{"a", 2}, {"b", 1}, {"c", 2}, {"d", 1}, {"e", 2}}, CompareAdr, {3, 1, 4, 0, 2}},
      // names B, A, B, A as a..d end as d, b, a, c
      {{{"B", 0}, {"A", 0}, {"B", 0}, {"A", 0}}, CompareNames, {3, 1, 0, 2}},
      // ABC, Z, AB, a, B
      {{{"ABC", 0}, {"Z", 0}, {"AB", 0}, {"a", 0}, {"B", 0}}, CompareLenName, {4, 1, 3, 2, 0}},
      {{{"ABC", 0}, {"Z", 0}, {"AB", 0}, {"a", 0}, {"B", 0}}, CompareNames, {2, 0, 4, 1, 3}},
      // X1 #20000, X2 #10000, X3 #20000: the address order is X2, X3, X1
      {{{"X1", 0x20000}, {"X2", 0x10000}, {"X3", 0x20000}}, CompareAdr, {1, 2, 0}},
      {{{"only", 5}}, CompareAdr, {0}},
  };
  for (const auto& c : cases) {
    Entries es;
    for (const auto& [name, adr] : c.entries) es.Add(name, adr);
    std::vector<Tentry*> a = es.All();
    QuickSortEntries(a, 0, static_cast<int>(a.size()) - 1, c.compare);
    EXPECT_EQ(LineNumbers(a), c.order) << testing::PrintToString(Names(es.All()));
  }
}

int calls = 0;
std::int32_t CountingCompare(const Tentry& a, const Tentry& b) {
  ++calls;
  return CompareNames(a, b);
}

TEST(QuickSortEntriesTest, EmptyRangeCallsNoComparison) {
  Entries es;
  es.Add("B", 0);
  es.Add("A", 0);
  std::vector<Tentry*> a = es.All();
  calls = 0;
  QuickSortEntries(a, 1, 0, CountingCompare);
  std::vector<Tentry*> none;
  QuickSortEntries(none, 0, -1, CountingCompare);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(LineNumbers(a), (std::vector<int>{0, 1}));
}

TEST(QuickSortEntriesTest, SortsOnlyTheGivenRange) {
  Entries es;
  for (const char* n : {"D", "C", "B", "A"}) es.Add(n, 0);
  std::vector<Tentry*> a = es.All();
  QuickSortEntries(a, 1, 2, CompareNames);
  EXPECT_EQ(Names(a), (std::vector<std::string>{"D", "B", "C", "A"}));
}

TEST(QuickSortEntriesTest, SortsRandomArraysWithManyEqualKeys) {
  std::mt19937 random(42);
  for (int round = 0; round < 50; ++round) {
    Entries es;
    const int n = 1 + static_cast<int>(random() % 300);
    for (int i = 0; i < n; ++i) {
      es.Add(std::string(1 + random() % 3, static_cast<char>('A' + random() % 3)),
             static_cast<std::int32_t>(random() % 20));
    }
    for (TEntryCompare compare : {CompareNames, CompareLenName, CompareAdr}) {
      std::vector<Tentry*> a = es.All();
      QuickSortEntries(a, 0, n - 1, compare);
      for (int i = 0; i + 1 < n; ++i) ASSERT_LE(compare(*a[i], *a[i + 1]), 0);
    }
  }
}

// The sort as it was first written: recursion into the left part, a loop over the right part,
// however deep the data drives it. Bounding the depth changed the order in which the two parts
// are sorted, never the result.
void LeftRecursiveQuickSort(std::vector<Tentry*>& a, int lo, int hi, TEntryCompare compare) {
  if (hi < lo) return;
  do {
    int i = lo;
    int j = hi;
    Tentry* const p = a[lo + (hi - lo) / 2];
    do {
      while (compare(*a[i], *p) < 0) ++i;
      while (compare(*a[j], *p) > 0) --j;
      if (i <= j) {
        std::swap(a[i], a[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (lo < j) LeftRecursiveQuickSort(a, lo, j, compare);
    lo = i;
  } while (lo < hi);
}

TEST(QuickSortEntriesTest, LeavesEqualEntriesAsTheLeftRecursiveSortDid) {
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    Entries es;
    const int n = static_cast<int>(random() % 200);
    for (int i = 0; i < n; ++i) {
      // Few distinct keys, so that equal entries abound and their order shows.
      es.Add(std::string(1 + random() % 2, static_cast<char>('A' + random() % 3)),
             static_cast<std::int32_t>(random() % 6));
    }
    for (TEntryCompare compare : {CompareNames, CompareLenName, CompareAdr}) {
      std::vector<Tentry*> bounded = es.All();
      std::vector<Tentry*> original = es.All();
      QuickSortEntries(bounded, 0, n - 1, compare);
      LeftRecursiveQuickSort(original, 0, n - 1, compare);
      ASSERT_EQ(LineNumbers(bounded), LineNumbers(original)) << "round " << round;
    }
  }
}

// Sorting the addresses that drive the quicksort deepest on a stack of 64 KiB: recursion into
// the left part would go 9,999 levels deep and overflow it.
TEST(QuickSortEntriesTest, DeepestPartitionsNeedLittleStack) {
  constexpr int n = 10000;
  Entries es;
  for (const std::int32_t adr : AddressesThatDriveTheSortDeep(n)) es.Add("", adr);
  std::vector<Tentry*> bounded = es.All();
  ASSERT_TRUE(RunOnSmallStack(64 << 10, [&] { QuickSortEntries(bounded, 0, n - 1, CompareAdr); }));
  std::vector<Tentry*> original = es.All();
  LeftRecursiveQuickSort(original, 0, n - 1, CompareAdr);
  EXPECT_EQ(LineNumbers(bounded), LineNumbers(original));
}

}  // namespace
}  // namespace ept
