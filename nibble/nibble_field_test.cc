#include "nibble/nibble_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ept {
namespace {

using Cells = std::vector<std::uint8_t>;

TEST(NibbleFieldTest, FieldsHoldTheirValueLeastSignificantNibbleFirst) {
  const struct {
    int count;
    std::int64_t value;
    Cells cells;
    std::int64_t readBack;  // what the cells give again
  } cases[] = {
      {5, 0x12345, {5, 4, 3, 2, 1}, 0x12345},
      {5, 0x123456, {6, 5, 4, 3, 2}, 0x23456},  // the digits beyond the field are dropped
      {5, -1, {15, 15, 15, 15, 15}, 0xFFFFF},
      {2, 'A', {1, 4}, 'A'},
      {7, 0, Cells(7, 0), 0},
      {0, 0x12345, {}, 0},
  };
  for (const auto& c : cases) {
    Cells cells(c.cells.size() + 1, 9);  // one cell beyond the field, which stays as it was
    EXPECT_EQ(WriteNibbleField(cells.data(), c.count, c.value), cells.data() + c.count);
    EXPECT_EQ(Cells(cells.begin(), cells.end() - 1), c.cells) << c.value;
    EXPECT_EQ(cells.back(), 9) << c.value;
    EXPECT_EQ(ReadNibbleField(cells.data(), c.count), c.readBack) << c.value;
  }
}

// Packing is tested through THPStream::ToHPFileImage; unpacking gives its cells back.
TEST(NibbleFieldTest, UnpackingGivesTwoCellsAByteLowHalfFirst) {
  EXPECT_EQ(UnpackNibbles(""), Cells{});
  EXPECT_EQ(UnpackNibbles("\x21\x03"), (Cells{1, 2, 3, 0}));
  EXPECT_EQ(UnpackNibbles("\xf0"), (Cells{0, 15}));
  const Cells cells = {7, 0, 15, 1, 9, 12};
  EXPECT_EQ(UnpackNibbles(PackNibbles("", cells)), cells);
}

}  // namespace
}  // namespace ept
