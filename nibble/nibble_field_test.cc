#include "nibble/nibble_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "nibble/hpstream.h"

namespace ept {
namespace {

using Cells = std::vector<std::uint8_t>;

TEST(NibbleFieldTest, FieldsReadLeastSignificantNibbleFirst) {
  const struct {
    Cells cells;
    std::int64_t value;
  } cases[] = {
      {{5, 4, 3, 2, 1}, 0x12345},
      {{15, 15, 15, 15, 15}, 0xFFFFF},
      {{1, 4}, 'A'},
      {{0x1A, 0x24}, 0x4A},  // only the low 4 bits of a cell count
      {Cells(7, 0), 0},
      {{}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadNibbleField(c.cells.data(), static_cast<int>(c.cells.size())), c.value)
        << c.value;
  }
}

// Unpacking gives back the nibbles that THPStream packed, two cells a byte, low half first.
TEST(NibbleFieldTest, UnpackingGivesTwoCellsAByteLowHalfFirst) {
  EXPECT_EQ(UnpackNibbles(""), Cells{});
  EXPECT_EQ(UnpackNibbles("\x21\x03"), (Cells{1, 2, 3, 0}));
  EXPECT_EQ(UnpackNibbles("\xf0"), (Cells{0, 15}));
  const Cells cells = {7, 0, 15, 1, 9, 12};
  THPStream s("", static_cast<std::int64_t>(cells.size()));
  for (const std::uint8_t c : cells) s.WriteNibbles(1, c);
  EXPECT_EQ(UnpackNibbles(s.TakeHPFileImage()), cells);
}

}  // namespace
}  // namespace ept
