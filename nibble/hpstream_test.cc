#include "nibble/hpstream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/exception.h"
#include "model/file_io.h"
#include "tests/support/temp_dir.h"

namespace ept {
namespace {

using Cells = std::vector<std::uint8_t>;

void Fill(THPStream& s, const Cells& cells) {
  s.Write(cells.data(), static_cast<std::int32_t>(cells.size()));
}

TEST(THPStreamTest, EmptyStreamImageIsTheHeaderAlone) {
  EXPECT_EQ(THPStream().ToHPFileImage(), "HPHP48-X");
}

TEST(THPStreamTest, WriteNibblesStoresLeastSignificantFirst) {
  const struct {
    std::int32_t count;
    std::int64_t value;
    Cells cells;
    std::int32_t result;
  } cases[] = {
      {5, 0x12345, {5, 4, 3, 2, 1}, 1},
      {2, 300, {12, 2}, 1},
      {0, 0x12345, {}, 0},
      {-3, 0x12345, {}, 0},
      {17, -1, Cells(17, 15), 1},
      {17, 1, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
  };
  for (const auto& c : cases) {
    THPStream s;
    EXPECT_EQ(s.WriteNibbles(c.count, c.value), c.result);
    EXPECT_EQ(s.FNibblesView(), c.cells) << c.count << " nibbles of " << c.value;
    EXPECT_EQ(s.Position(), static_cast<std::int32_t>(c.cells.size()));
  }
}

TEST(THPStreamTest, Write5KeepsTheLowTwentyBits) {
  THPStream s;
  s.Write5(-1);
  s.Write5(0x123456);
  EXPECT_EQ(s.FNibblesView(), (Cells{15, 15, 15, 15, 15, 6, 5, 4, 3, 2}));
}

TEST(THPStreamTest, WriteOverwritesAndGrows) {
  THPStream s;
  Fill(s, Cells(5, 9));
  s.SetPosition(2);
  Fill(s, {1, 2});
  EXPECT_EQ(s.Size(), 5);
  EXPECT_EQ(s.Position(), 4);
  s.SetPosition(2);
  Fill(s, {1, 2, 3, 4, 5});
  EXPECT_EQ(s.Size(), 7);
  EXPECT_EQ(s.FNibblesView(), (Cells{9, 9, 1, 2, 3, 4, 5}));
}

TEST(THPStreamTest, SeekClampsIntoTheStream) {
  const struct {
    std::int32_t from;
    std::int32_t offset;
    std::uint16_t origin;
    std::int32_t result;
  } cases[] = {
      {0, -3, 0, 0}, {0, 100, 0, 10}, {0, 3, 2, 7}, {0, -3, 2, 10},
      {7, 4, 1, 10}, {5, -2, 1, 3},   {6, 0, 9, 6},
  };
  for (const auto& c : cases) {
    THPStream s;
    Fill(s, Cells(10, 0));
    s.SetPosition(c.from);
    EXPECT_EQ(s.Seek(c.offset, c.origin), c.result)
        << "from " << c.from << " seek " << c.offset << " origin " << c.origin;
  }
}

TEST(THPStreamTest, SizeLeavesThePosition) {
  THPStream s;
  Fill(s, Cells(10, 0));
  s.SetPosition(4);
  EXPECT_EQ(s.Size(), 10);
  EXPECT_EQ(s.Position(), 4);
}

TEST(THPStreamTest, ReadStopsAtTheEnd) {
  THPStream s;
  Fill(s, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  s.SetPosition(8);
  std::uint8_t buffer[4] = {};
  EXPECT_EQ(s.Read(buffer, 4), 2);
  EXPECT_EQ(buffer[0], 8);
  EXPECT_EQ(buffer[1], 9);
  EXPECT_EQ(s.Position(), 10);
  EXPECT_EQ(s.Read(buffer, 4), 0);
}

TEST(THPStreamTest, SetSizeGrowsWithZerosAndShrinksWithoutMoving) {
  THPStream s;
  Fill(s, Cells(10, 7));
  s.SetSize(12);
  EXPECT_EQ(s.FNibblesView(), (Cells{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0, 0}));
  s.SetPosition(10);
  s.SetSize(4);
  EXPECT_EQ(s.Size(), 4);
  EXPECT_EQ(s.Position(), 4);
  EXPECT_THROW(s.SetSize(-1), Exception);
  EXPECT_EQ(s.Size(), 4);
}

TEST(THPStreamTest, PokeOverwritesInPlace) {
  THPStream s;
  Fill(s, Cells(10, 0));
  s.SetPosition(9);
  s.PokeNibbles(3, 5, 0xABCD);
  EXPECT_EQ(s.FNibblesView(), (Cells{0, 0, 0, 13, 12, 11, 10, 0, 0, 0}));
  EXPECT_EQ(s.Position(), 9);
  s.PokeNibbles(0, 0, 0xF);
  EXPECT_EQ(s.FNibblesView()[0], 0);
}

TEST(THPStreamTest, Insert5MovesTheRestUp) {
  THPStream s;
  Fill(s, {1, 2, 3});
  s.Insert5(11246, 0);
  EXPECT_EQ(s.FNibblesView(), (Cells{14, 14, 11, 2, 0, 1, 2, 3}));
  EXPECT_EQ(s.Size(), 8);
  EXPECT_EQ(s.Position(), 3);
  s.Insert5(0x54321, s.Size());
  EXPECT_EQ(s.FNibblesView(), (Cells{14, 14, 11, 2, 0, 1, 2, 3, 1, 2, 3, 4, 5}));
}

TEST(THPStreamTest, FileImagePacksLowNibbleFirst) {
  const struct {
    Cells cells;
    std::string data;
  } cases[] = {
      {{1, 2, 3}, "\x21\x03"},           {{15, 0}, "\x0f"},
      {{0, 15}, std::string("\xf0", 1)}, {{0x1A}, "\x0a"},
      {{0, 0}, std::string(1, '\0')},
  };
  for (const auto& c : cases) {
    THPStream s;
    Fill(s, c.cells);
    EXPECT_EQ(s.ToHPFileImage(), "HPHP48-X" + c.data);
    EXPECT_EQ(s.ToHPFileImage(kHP49Header), "HPHP49-X" + c.data);
  }
}

class SaveToHPFileTest : public testing::Test {
 protected:
  TTempDir temp_{"ept_save"};
  const std::filesystem::path& dir_ = temp_.path();
};

TEST_F(SaveToHPFileTest, SavesTheWholeStreamAndLeavesItAsItWas) {
  const std::string path = (dir_ / "t.hp").string();
  WriteFileReplacing(path, std::string(100, 'x'));
  THPStream s;
  Fill(s, {1, 2, 3});
  s.SetPosition(1);
  s.SaveToHPFile(path);
  EXPECT_EQ(ReadFileBytes(path), "HPHP48-X\x21\x03");
  s.SaveToHPFile(path);
  EXPECT_EQ(ReadFileBytes(path), "HPHP48-X\x21\x03");
  EXPECT_EQ(s.Size(), 3);
  EXPECT_EQ(s.Position(), 1);
}

}  // namespace
}  // namespace ept
