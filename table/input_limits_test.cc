#include "table/input_limits.h"

#include <gtest/gtest.h>

#include "table/build.h"

namespace ept {
namespace {

TEST(InputLimitsTest, TheBoundsAreThoseOfTheLargestTable) {
  EXPECT_LT(TableObjectNibbles(kMaxTableEntries, 0), kMaxObjectNibbles);
  EXPECT_GE(TableObjectNibbles(kMaxTableEntries + 1, 0), kMaxObjectNibbles);
  EXPECT_EQ(kMaxTableEntries, 61604);
  EXPECT_EQ(TooManyEntriesText(kMaxTableEntries), "");
  EXPECT_NE(TooManyEntriesText(kMaxTableEntries + 1), "");
  // The longest object, kMaxObjectNibbles - 1 nibbles, packed two a byte behind the header.
  EXPECT_EQ(kMaxTableFileBytes, 524296);
}

TEST(InputLimitsTest, ATableFileIsKnownByItsFirstEightBytes) {
  const struct {
    const char* head;
    bool table;
  } cases[] = {
      {"HPHP48-X", true},  {"HPHP49-X", true},  {"HPHP48-X\x12\x34", true}, {"HPHP48-", false},
      {"HPHP48-Y", false}, {"hphp48-x", false}, {"=DUP EQU", false},        {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(BeginsAsTableFile(c.head), c.table) << c.head;
}

}  // namespace
}  // namespace ept
