#include "model/entry_order.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/entry_of_line.h"
#include "tests/support/quicksort_oracle.h"

namespace ept {
namespace {

// Entries made from (name, address) pairs; the results are read back as their names.
class Entries {
 public:
  Tentry* Add(const std::string& name, std::int32_t adr) {
    char line[80];
    std::snprintf(line, sizeof line, "=%s X #%X", name.c_str(), static_cast<unsigned>(adr));
    return &entries_.emplace_back(EntryOfLine(line, static_cast<int>(entries_.size())));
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
  EXPECT_EQ(LiteralCompareNames(*empty, *empty2), 0);
  EXPECT_EQ(LiteralCompareNames(*empty, *b), -1);
  EXPECT_EQ(LiteralCompareNames(*ab, *abc), -1);
  EXPECT_EQ(LiteralCompareNames(*abc, *b), -1);
  EXPECT_EQ(LiteralCompareNames(*z, *a), -1);
  EXPECT_EQ(LiteralCompareNames(*high, *a), 1);
  EXPECT_EQ(LiteralCompareLenName(*abc, *b), 2);
  EXPECT_EQ(LiteralCompareLenName(*b, *abc), -2);
  EXPECT_EQ(LiteralCompareLenName(*abc, *abc), 0);
  EXPECT_EQ(LiteralCompareLenName(*z, *b), 1);
}

TEST(CompareTest, AddressDifferenceIsSigned) {
  Entries es;
  EXPECT_EQ(LiteralCompareAdr(*es.Add("A", 0xFFFFF), *es.Add("B", 0)), 0xFFFFF);
  EXPECT_EQ(LiteralCompareAdr(*es.Add("A", 1), *es.Add("B", 3)), -2);
}

void ByName(std::vector<Tentry*>& a, int lo, int hi) { SortByName(a, lo, hi); }
void ByAdr(std::vector<Tentry*>& a, int lo, int hi) { SortByAdr(a, lo, hi); }

// The quicksort's own examples, on the oracle and on the build's fast orders.
TEST(EntryOrderTest, LeavesEqualEntriesInTheQuicksortsOrder) {
  const struct {
    std::vector<std::pair<std::string, std::int32_t>> entries;
    TEntryCompare compare;
    void (*fast)(std::vector<Tentry*>& a, int lo, int hi);  // null: the oracle alone
    std::vector<int> order;                                 // line numbers after the sort
  } cases[] = {
      // addresses 2, 1, 2, 1, 2 as a..e end as d, b, e, a, c
      {{{"a", 2}, {"b", 1}, {"c", 2}, {"d", 1}, {"e", 2}},
       LiteralCompareAdr,
       ByAdr,
       {3, 1, 4, 0, 2}},
      // names B, A, B, A as a..d end as d, b, a, c
      {{{"B", 0}, {"A", 0}, {"B", 0}, {"A", 0}}, LiteralCompareNames, ByName, {3, 1, 0, 2}},
      // ABC, Z, AB, a, B
      {{{"ABC", 0}, {"Z", 0}, {"AB", 0}, {"a", 0}, {"B", 0}},
       LiteralCompareLenName,
       nullptr,
       {4, 1, 3, 2, 0}},
      {{{"ABC", 0}, {"Z", 0}, {"AB", 0}, {"a", 0}, {"B", 0}},
       LiteralCompareNames,
       ByName,
       {2, 0, 4, 1, 3}},
      // X1 #20000, X2 #10000, X3 #20000: the address order is X2, X3, X1
      {{{"X1", 0x20000}, {"X2", 0x10000}, {"X3", 0x20000}}, LiteralCompareAdr, ByAdr, {1, 2, 0}},
      {{{"only", 5}}, LiteralCompareAdr, ByAdr, {0}},
  };
  for (const auto& c : cases) {
    Entries es;
    for (const auto& [name, adr] : c.entries) es.Add(name, adr);
    std::vector<Tentry*> a = es.All();
    LiteralQuickSort(a, 0, static_cast<int>(a.size()) - 1, c.compare);
    EXPECT_EQ(LineNumbers(a), c.order) << testing::PrintToString(Names(es.All()));
    if (c.fast != nullptr) {
      std::vector<Tentry*> fast = es.All();
      c.fast(fast, 0, static_cast<int>(fast.size()) - 1);
      EXPECT_EQ(LineNumbers(fast), c.order) << testing::PrintToString(Names(es.All()));
    }
  }
}

// Each crc list ends as the quicksort leaves it from line order. "AC" and "BB" hash alike
// (0x84), as do "C" and "AB\xc0" (0x143); repeated names make ties.
TEST(EntryOrderTest, CrcListsAreSortedByLengthThenName) {
  const char* const names[] = {"BB", "AC", "BB", "AB\xc0", "C", "AC", "BB", "Q", "C"};
  std::vector<Tentry> block;  // one block, as the build makes its entries
  block.reserve(std::size(names));
  for (const char* name : names) {
    block.emplace_back(
        EntryOfLine("=" + std::string(name) + " X #1", static_cast<int>(block.size())));
  }
  std::vector<Tentry*> entries;
  for (Tentry& e : block) entries.push_back(&e);
  std::vector<std::vector<Tentry*>> lists(128);
  for (Tentry* e : entries) lists[e->crc].push_back(e);
  const std::vector<std::vector<Tentry*>> inLineOrder = lists;

  SortByLenName(lists, entries, RankNames(entries.data(), entries.size()));
  for (size_t k = 0; k < lists.size(); ++k) {
    std::vector<Tentry*> oracle = inLineOrder[k];
    LiteralQuickSort(oracle, 0, static_cast<int>(oracle.size()) - 1, LiteralCompareLenName);
    EXPECT_EQ(LineNumbers(lists[k]), LineNumbers(oracle)) << "crc list " << k;
  }
  EXPECT_EQ(Names(lists[0x04]), (std::vector<std::string>{"AC", "AC", "BB", "BB", "BB"}));
  EXPECT_EQ(Names(lists[0x43]), (std::vector<std::string>{"C", "C", "AB\xc0"}));
}

TEST(EntryOrderTest, SortsOnlyTheGivenRange) {
  Entries es;
  for (const char* n : {"D", "C", "B", "A"}) es.Add(n, 4);
  std::vector<Tentry*> a = es.All();
  SortByName(a, 1, 2);
  EXPECT_EQ(Names(a), (std::vector<std::string>{"D", "B", "C", "A"}));
  std::vector<Tentry*> none;
  SortByName(none, 0, -1);
  SortByAdr(none, 0, -1);
  EXPECT_TRUE(none.empty());
}

TEST(LiteralQuickSortTest, EmptyRangeCallsNoComparison) {
  Entries es;
  es.Add("B", 0);
  es.Add("A", 0);
  std::vector<Tentry*> a = es.All();
  int calls = 0;
  const auto counting = [&calls](const Tentry* x, const Tentry* y) {
    ++calls;
    return LiteralCompareNames(*x, *y);
  };
  LiteralQuickSort(a, 1, 0, counting);
  std::vector<Tentry*> none;
  LiteralQuickSort(none, 0, -1, counting);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(LineNumbers(a), (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace ept
