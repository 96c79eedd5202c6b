#include "table/layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/entry_order.h"
#include "model/ranked_order.h"
#include "nibble/nibble_field.h"
#include "table/build.h"
#include "table/shared_addresses.h"
#include "tests/support/built_table.h"
#include "tests/support/list_generator.h"

namespace ept {
namespace {

using Cells = std::vector<std::uint8_t>;

// Reads `count` nibbles at body position `at` (the object's prolog and length come first).
std::int64_t ReadField(const Cells& cells, int at, int count) {
  EXPECT_LE(static_cast<size_t>(at) + 10 + static_cast<size_t>(count), cells.size())
      << "field at " << at;
  return ReadNibbleField(&cells.at(static_cast<size_t>(at) + 10), count);
}

TEST(LayoutTest, WorkedExampleHasEveryFieldInPlace) {
  const TBuiltTable b({"=AB EQU #12345", "=Z EQU #0ABCD"});
  ASSERT_EQ(b.file.size(), 8u + (1347 + 1) / 2);
  const Cells t = b.Nibbles();
  EXPECT_EQ(ReadField(t, -10, 5), 0x02BEE);
  EXPECT_EQ(ReadField(t, -5, 5), 1342);
  EXPECT_EQ(ReadField(t, 0, 5), 2);
  EXPECT_EQ(ReadField(t, 5, 5), 1305);
  for (int k = 0; k < 128; ++k) {
    const int expected = k <= 3 ? 650 : k <= 90 ? 655 : 660;
    EXPECT_EQ(ReadField(t, 10 + 5 * k, 5), expected) << "crc table pointer " << k;
  }
  EXPECT_EQ(ReadField(t, 650, 5), 671);   // Z, measured from the slot's end
  EXPECT_EQ(ReadField(t, 655, 5), 655);   // AB
  EXPECT_EQ(ReadField(t, 675, 5), 640);   // list 3: AB
  EXPECT_EQ(ReadField(t, 1115, 5), 211);  // list 90: Z
  for (int at = 660; at < 1310; at += 5) {
    if (at != 675 && at != 1115) {
      EXPECT_EQ(ReadField(t, at, 5), 0) << "end slot at " << at;
    }
  }
  EXPECT_EQ(ReadField(t, 1310, 5), 0x12345);
  EXPECT_EQ(ReadField(t, 1315, 2), 2);
  EXPECT_EQ(ReadField(t, 1317, 2), 'A');
  EXPECT_EQ(ReadField(t, 1319, 2), 'B');
  EXPECT_EQ(ReadField(t, 1321, 5), 0x0ABCD);
  EXPECT_EQ(ReadField(t, 1326, 2), 1);
  EXPECT_EQ(ReadField(t, 1328, 2), 'Z');
  EXPECT_EQ(ReadField(t, 1330, 7), 0);
  // The records' places, as the build left them in the entries.
  ASSERT_EQ(b.crcTables[3].size(), 1u);
  ASSERT_EQ(b.crcTables[90].size(), 1u);
  EXPECT_EQ(b.crcTables[3][0]->dataPos, 1315);
  EXPECT_EQ(b.crcTables[90][0]->dataPos, 1326);
}

// The table file of `lines` through each step of the build in turn, each step's work shared out
// over the workers or not.
std::string ImageInSteps(const std::vector<std::string>& lines, bool parallel) {
  TCrcTables crcTables;
  const size_t n = lines.size();
  Tentry* const made = crcTables.MakeRoom(n);
  std::vector<Tentry*> entries;
  for (size_t i = 0; i < n; ++i) {
    EXPECT_FALSE(ParseEntryLine(lines[i], static_cast<int>(i), made[i])) << lines[i];
    entries.push_back(&made[i]);
  }
  crcTables.KeepMade(n);
  std::vector<Tentry*> byName(n);
  std::vector<Tentry*> byAdr(n);
  const TRankedOrder names = RankNames(entries.data(), n, parallel);
  SortByLenName(crcTables.Lists(), entries, names, parallel);
  SortBlockByName(made, names, byName.data(), parallel);
  SortBlockByAdr(made, n, byAdr.data(), parallel);
  TRecordingView view;
  ResolveSharedAddresses(byAdr, view);
  std::vector<std::uint8_t> nameLengths;
  for (const Tentry* e : entries)
    nameLengths.push_back(static_cast<std::uint8_t>(e->name.length()));
  const TRecordPlaces places = PlaceRecords(byName, made, nameLengths);
  std::string file = WriteTableImage(kHP48Header, byName, byAdr, crcTables, places, parallel);
  // Each entry is told its record's place as the record is written, in whichever part.
  size_t told = 0;
  for (const Tentry* e : entries) told += e->dataPos == places.Of(e) && e->dataPos > 0 ? 1 : 0;
  EXPECT_EQ(told, n);
  return file;
}

// The index and the database are written in parts, each from a byte boundary, that may be
// written at once; the parts must make the same bytes as one writer, for any count of entries
// (an odd one puts the crc lists at an odd position) and any names, and the build's steps at
// once the same bytes as in turn.
TEST(LayoutTest, PartsWrittenAtOnceMakeTheSameFileAsInTurn) {
  const struct {
    int entries;
    int meanNameLength;
    int duplicatePercent;
    bool anyNameBytes;
  } cases[] = {{1, 8, 0, false},     {2, 1, 0, false},     {3, 12, 0, true},
               {7, 30, 50, true},    {2047, 12, 1, false}, {2049, 5, 10, true},
               {3001, 12, 1, false}, {5000, 20, 0, true},  {9001, 12, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.entries) + " entries");
    TListShape shape;
    shape.entries = c.entries;
    shape.meanNameLength = c.meanNameLength;
    shape.duplicatePercent = c.duplicatePercent;
    shape.anyNameBytes = c.anyNameBytes;
    shape.seed = static_cast<std::uint32_t>(c.entries);
    const std::vector<std::string> lines = GenerateEntryLines(shape);
    const std::string inTurn = ImageInSteps(lines, false);
    EXPECT_TRUE(ImageInSteps(lines, true) == inTurn);
    EXPECT_TRUE(TBuiltTable(lines).file == inTurn);
  }
}

TEST(LayoutTest, EmptyTableIsHeaderPointersAndEndMark) {
  TCrcTables crcTables;
  const TRecordPlaces places = PlaceRecords({}, nullptr, {});
  EXPECT_EQ(places.nameBytes, 0);
  EXPECT_EQ(places.end, DatabaseAt(0));
  const std::string file = WriteTableImage(kHP48Header, {}, {}, crcTables, places);
  ASSERT_EQ(file.size(), 8u + (1297 + 10 + 1) / 2);
  EXPECT_EQ(file.substr(0, 8), "HPHP48-X");
  const Cells stream = UnpackNibbles(std::string_view(file).substr(8));
  EXPECT_EQ(ReadField(stream, -10, 5), 0x02BEE);
  EXPECT_EQ(ReadField(stream, -5, 5), 1302);
  EXPECT_EQ(ReadField(stream, 0, 5), 0);
  EXPECT_EQ(ReadField(stream, 5, 5), 1285);
  for (int k = 0; k < 128; ++k) EXPECT_EQ(ReadField(stream, 10 + 5 * k, 5), 640);
  for (int at = 650; at < 1297; ++at) EXPECT_EQ(ReadField(stream, at, 1), 0) << at;
}

TEST(LayoutTest, RecordsAndCrcListsFollowNameOrder) {
  // "AC" and "BB" hash alike (0x84), as do "C" (0x43) and "AB\xc0" (0x41+0x42+0xC0 = 0x143).
  // The two BB entries are equal names: the sort puts the later line first.
  const std::string longName(40, 'Q');
  const TBuiltTable b(
      {"=BB X #1", "=AC X #2", "=BB X #3", "=AB\xc0 X #4", "=C X #5", "=" + longName + " X #6"});
  const Cells t = b.Nibbles();
  const int n = 6;
  const int dataStart = 10 * n + 1290;
  // Database in name order: AB\xc0, AC, BB (#3), BB (#1), C, Q*33.
  const struct {
    std::int32_t adr;
    std::string name;
  } records[] = {{4, "AB\xc0"}, {2, "AC"}, {3, "BB"},
                 {1, "BB"},     {5, "C"},  {6, longName.substr(0, 33)}};
  int at = dataStart;
  std::vector<int> dataPos;
  for (const auto& r : records) {
    EXPECT_EQ(ReadField(t, at, 5), r.adr);
    dataPos.push_back(at + 5);
    EXPECT_EQ(ReadField(t, at + 5, 2), static_cast<int>(r.name.size()));
    for (size_t i = 0; i < r.name.size(); ++i) {
      EXPECT_EQ(ReadField(t, at + 7 + 2 * static_cast<int>(i), 2),
                static_cast<unsigned char>(r.name[i]));
    }
    at += 7 + 2 * static_cast<int>(r.name.size());
  }
  EXPECT_EQ(ReadField(t, at, 7), 0);
  EXPECT_EQ(b.file.size(), 8u + static_cast<size_t>(10 + at + 7 + 1) / 2);

  // Crc list 4 (0x84): AC, BB (#3), BB (#1), then its end slot.
  const int list4 = 10 + 5 * 4 + static_cast<int>(ReadField(t, 10 + 5 * 4, 5));
  const int expected4[] = {dataPos[1], dataPos[2], dataPos[3]};
  for (int j = 0; j < 3; ++j) {
    const int slot = list4 + 5 * j;
    EXPECT_EQ(slot + ReadField(t, slot, 5), expected4[j]) << "list 4 slot " << j;
  }
  EXPECT_EQ(ReadField(t, list4 + 15, 5), 0);
  // Crc list 0x43: C before AB\xc0, the shorter name first.
  const int list43 = 10 + 5 * 0x43 + static_cast<int>(ReadField(t, 10 + 5 * 0x43, 5));
  EXPECT_EQ(list43 + ReadField(t, list43, 5), dataPos[4]);
  EXPECT_EQ(list43 + 5 + ReadField(t, list43 + 5, 5), dataPos[0]);
  EXPECT_EQ(ReadField(t, list43 + 10, 5), 0);

  // Address index: addresses 1..6, each slot measured from its end.
  const int byAddress[] = {dataPos[3], dataPos[1], dataPos[2], dataPos[0], dataPos[4], dataPos[5]};
  for (int i = 0; i < n; ++i) {
    const int slot = 650 + 5 * i;
    EXPECT_EQ(slot + 5 + ReadField(t, slot, 5), byAddress[i]) << "address slot " << i;
  }
}

TEST(LayoutTest, ObjectSizeFollowsEntriesAndNameBytes) {
  EXPECT_EQ(TableObjectNibbles(0, 0), 1307);
  EXPECT_EQ(TableObjectNibbles(2, 3), 1347);
}

}  // namespace
}  // namespace ept
