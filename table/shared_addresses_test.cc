#include "table/shared_addresses.h"

#include <gtest/gtest.h>

#include <deque>

#include "model/entry_order.h"
#include "model/exception.h"
#include "tests/support/entry_of_line.h"
#include "tests/support/recording_view.h"

namespace ept {
namespace {

struct Case {
  const char* what;
  std::vector<std::pair<const char*, std::int32_t>> entries;
  std::vector<int> answers;
  std::vector<std::vector<std::string>> dialogs;
  std::vector<std::int32_t> dialogAddresses;  // the address each dialog is told
  std::vector<std::string> slots;             // the names of byAdr afterwards
  int survivors;
};

const Case kCases[] = {
    {"no shared address", {{"C", 3}, {"A", 1}, {"B", 2}}, {}, {}, {}, {"A", "B", "C"}, 3},
    {"all share one address, last picked",
     {{"P", 7}, {"Q", 7}, {"R", 7}},
     {2},
     {{"R", "Q", "P"}},
     {7},
     {"P", "P", "P"},
     1},
    {"lowest address shared",
     {{"L1", 1}, {"L2", 1}, {"H", 9}},
     {1},
     {{"L2", "L1"}},
     {1},
     {"L1", "H", "H"},
     2},
    {"highest address shared: the fill repeats the choice",
     {{"L", 1}, {"H1", 9}, {"H2", 9}},
     {0},
     {{"H2", "H1"}},
     {9},
     {"L", "H2", "H2"},
     2},
    {"two runs, lower address first",
     {{"B1", 5}, {"A1", 2}, {"B2", 5}, {"A2", 2}, {"M", 3}},
     {1, 0},
     {{"A2", "A1"}, {"B1", "B2"}},
     {2, 5},
     {"A1", "M", "B1", "B1", "B1"},
     3},
    {"X1 X2 X3 with the second name chosen",
     {{"X1", 0x20000}, {"X2", 0x10000}, {"X3", 0x20000}},
     {1},
     {{"X3", "X1"}},
     {0x20000},
     {"X2", "X1", "X1"},
     2},
    {"the same line twice", {{"D", 4}, {"D", 4}}, {1}, {{"D", "D"}}, {4}, {"D", "D"}, 1},
    {"three runs, one of three names, side by side",
     {{"E", 1}, {"F", 1}, {"G", 2}, {"H", 2}, {"I", 2}, {"J", 3}, {"K", 3}},
     {0, 0, 0},
     {{"F", "E"}, {"I", "H", "G"}, {"K", "J"}},
     {1, 2, 3},
     {"F", "I", "K", "K", "K", "K", "K"},
     3},
    {"empty names", {{"", 5}, {"", 5}, {"Q", 6}}, {1}, {{"", ""}}, {5}, {"", "Q", "Q"}, 2},
};

TEST(ResolveSharedAddressesTest, KeepsTheChosenEntryPerAddress) {
  for (const Case& c : kCases) {
    std::deque<Tentry> entries;
    std::vector<Tentry*> byAdr;
    for (const auto& [name, adr] : c.entries) {
      byAdr.push_back(&entries.emplace_back(
          EntryOfLine(std::string("=") + name, static_cast<int>(byAdr.size()))));
      byAdr.back()->adr = adr;
    }
    SortByAdr(byAdr, 0, static_cast<int>(byAdr.size()) - 1);
    TRecordingView view(c.answers);
    const TSettled settled = ResolveSharedAddresses(byAdr, view);
    const int s = settled.survivors;

    EXPECT_EQ(s, c.survivors) << c.what;
    EXPECT_EQ(view.dialogs, c.dialogs) << c.what;
    EXPECT_EQ(view.dialogAddresses, c.dialogAddresses) << c.what;
    std::vector<int> places(c.dialogs.size());
    for (size_t k = 0; k < places.size(); ++k) places[k] = static_cast<int>(k);
    EXPECT_EQ(view.places, places) << c.what;
    // The result offers what the dialogs offered, and keeps what they answered.
    ASSERT_EQ(settled.shared.size(), c.dialogs.size()) << c.what;
    for (size_t k = 0; k < c.dialogs.size(); ++k) {
      EXPECT_EQ(settled.shared.Adr(k), c.dialogAddresses[k]) << c.what;
      EXPECT_EQ(settled.shared.Names(k), c.dialogs[k]) << c.what;
      EXPECT_EQ(settled.shared.Chosen(k), c.answers[k]) << c.what;
    }
    // Told before the first question how many there will be.
    EXPECT_EQ(view.sharedAddressCounts, std::vector<int>{static_cast<int>(c.dialogs.size())})
        << c.what;
    std::vector<std::string> slots;
    std::vector<std::int32_t> slotAddresses;
    for (const Tentry* e : byAdr) {
      slots.push_back(e->name.str());
      slotAddresses.push_back(e->adr);
    }
    EXPECT_EQ(slots, c.slots) << c.what;
    EXPECT_EQ(settled.slotAddresses, slotAddresses) << c.what;
    ASSERT_EQ(view.information.size(), 1u) << c.what;
    EXPECT_EQ(view.information[0], DiscardedMessage(static_cast<int>(c.entries.size()) - s));
  }
}

// The addresses are found by address among all of them, and one with names taken from another
// keeps them and the choice it is given.
TEST(SharedAddressesTest, FindsEachAddressAndCopiesOne) {
  TSharedAddresses shared;
  const std::vector<std::pair<std::int32_t, std::vector<std::string>>> rows = {
      {0x100, {"A", "B"}},
      {0x200, {"CC", "", "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE"}},
      {0x300, {"", ""}}};
  for (const auto& [adr, names] : rows) {
    shared.Add(adr);
    for (const std::string& name : names) shared.AddName(name);
    shared.Settle(shared.size() - 1, 0, static_cast<int>(names.size()) - 1);
  }
  ASSERT_EQ(shared.size(), rows.size());
  for (size_t k = 0; k < rows.size(); ++k) {
    EXPECT_EQ(shared.Find(rows[k].first), static_cast<int>(k));
    EXPECT_EQ(shared.Names(k), rows[k].second) << k;
  }
  for (const std::int32_t absent : {0x0FF, 0x101, 0x250, 0x301, -1}) {
    EXPECT_EQ(shared.Find(absent), -1) << absent;
  }

  TSharedAddresses chosen;
  chosen.AddFrom(shared, 1, 2);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen.Adr(0), 0x200);
  EXPECT_EQ(chosen.Chosen(0), 2);
  EXPECT_TRUE(chosen.SameNames(0, shared, 1));
  EXPECT_FALSE(chosen.SameNames(0, shared, 2));
  EXPECT_EQ(chosen.Find(0x100), -1);
}

TEST(ResolveSharedAddressesTest, DiscardedMessageReadsAsShown) {
  EXPECT_EQ(DiscardedMessage(0), "There is 0 entry discarded");
  EXPECT_EQ(DiscardedMessage(3), "There is 3 entry discarded");
}

TEST(ResolveSharedAddressesTest, SameEntriesPickedTwiceAreTheSameObject) {
  // With the same line twice, picking index 1 keeps the second entry, not an equal copy.
  std::deque<Tentry> entries;
  std::vector<Tentry*> byAdr = {&entries.emplace_back(EntryOfLine("=D X #4")),
                                &entries.emplace_back(EntryOfLine("=D X #4", 1))};
  SortByAdr(byAdr, 0, 1);
  Tentry* second = byAdr[1];
  TRecordingView view({1});
  ResolveSharedAddresses(byAdr, view);
  EXPECT_EQ(byAdr[0], second);
  EXPECT_EQ(byAdr[1], second);
}

TEST(ResolveSharedAddressesTest, AnswerOutsideTheNamesIsAnError) {
  for (const int answer : {-1, 2}) {
    std::deque<Tentry> entries;
    std::vector<Tentry*> byAdr = {&entries.emplace_back(EntryOfLine("=A X #4", 0)),
                                  &entries.emplace_back(EntryOfLine("=B X #4", 1))};
    TRecordingView view({answer});
    EXPECT_THROW(ResolveSharedAddresses(byAdr, view), Exception) << answer;
  }
}

}  // namespace
}  // namespace ept
