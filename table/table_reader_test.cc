/*
 * Tests the reader against files it should accept and files it should refuse. Sound tables come
 * from the builder, or by hand for zero entries, and their decoded fields, counts and look-ups are
 * compared with known or independently collected values. For the refusals, a built table is
 * unpacked to one nibble per cell, changed in one place, packed again and read, and the resulting
 * error must name the expected rule and body position. Because the reader reports the first broken
 * rule, each such change has to leave the earlier rules intact. A last test damages files at
 * random.
 */
#include "table/table_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "nibble/nibble_field.h"
#include "table/build.h"
#include "table/crc_tables.h"
#include "tests/support/built_table.h"
#include "tests/support/error_of.h"
#include "tests/support/list_generator.h"

namespace ept {
namespace {

// The object's nibbles, for tests that corrupt a table field by field.
struct TObject {
  // Body position p is cell p + 10, because the prolog and the length field, five nibbles each,
  // stand before body position 0.
  std::vector<std::uint8_t> cells;  // cell 0 is the prolog's first nibble
  std::string header = "HPHP48-X";

  std::int64_t Get(std::int64_t bodyPos, int count) const {
    // The caller keeps all count cells in range, since at() checks the first one only.
    return ReadNibbleField(&cells.at(static_cast<size_t>(bodyPos + 10)), count);
  }
  // Stores the lowest nibble first, so 0x02BEE becomes the cells E, E, B, 2, 0. Digits of value
  // beyond count are dropped.
  void Put(std::int64_t bodyPos, int count, std::int64_t value) {
    for (int k = 0; k < count; ++k, value >>= 4) {
      cells.at(static_cast<size_t>(bodyPos + 10 + k)) = static_cast<std::uint8_t>(value & 15);
    }
  }
  // The header, then the cells two a byte, the low half first.
  std::string File() const {
    // An odd number of cells leaves the last high half 0, as the padding rule demands. The
    // prolog's first four cells E, E, B, 2 become the bytes 0xEE and 0x2B.
    std::string file = header;
    for (size_t i = 0; i < cells.size(); i += 2) {
      const int high = i + 1 < cells.size() ? cells[i + 1] & 15 : 0;
      file += static_cast<char>((cells[i] & 15) | high << 4);
    }
    return file;
  }
};

TObject BuildObject(const std::vector<std::string>& lines) {
  // Only the cells are given, so the header keeps its default, "HPHP48-X".
  return {TBuiltTable(lines).Nibbles()};
}

std::string BuildFile(const std::vector<std::string>& lines) { return BuildObject(lines).File(); }

// Turns record indexes into names in the same order, so that comparing the results also compares
// the order of a crc list.
std::vector<std::string> Names(const TEntryTable& table, const std::vector<int>& records) {
  std::vector<std::string> names;
  for (const int r : records) names.push_back(table.records[static_cast<size_t>(r)].name);
  return names;
}

TEST(ReadEntryTable, DecodesTheTwoEntryExample) {
  const TEntryTable table = ReadEntryTable(BuildFile({"=AB EQU #12345", "=Z EQU #0ABCD"}));
  EXPECT_EQ(table.model, 48);
  ASSERT_EQ(table.entryCount(), 2);
  EXPECT_EQ(table.records[0].name, "AB");
  EXPECT_EQ(table.records[0].adr, 0x12345);
  // The database starts at 1310 and a record opens with five address nibbles, so the first
  // name-length field is at 1315.
  EXPECT_EQ(table.records[0].dataPos, 1315);
  EXPECT_EQ(table.records[1].name, "Z");
  EXPECT_EQ(table.records[1].adr, 0x0ABCD);
  // AB's record takes 5 + 2 + 4 = 11 nibbles, which puts Z's record at 1321 and its length field
  // at 1326.
  EXPECT_EQ(table.records[1].dataPos, 1326);
  // Address order is the reverse of name order here: #0ABCD belongs to record 1 and comes before
  // #12345 of record 0.
  EXPECT_EQ(table.addressIndex, (std::vector<int>{1, 0}));
  for (int k = 0; k < 128; ++k) {
    const std::vector<int> expected = k == 3    ? std::vector<int>{0}
                                      : k == 90 ? std::vector<int>{1}
                                                : std::vector<int>{};
    EXPECT_EQ(table.crcLists[static_cast<size_t>(k)], expected) << "crc list " << k;
  }
  EXPECT_EQ(table.distinctAddresses, 2);
  EXPECT_EQ(table.dataStart, 1310);
  // Z's record takes 9 nibbles and ends at 1330; the seven nibbles of the end mark bring the body
  // to 1337.
  EXPECT_EQ(table.bodyNibbles, 1337);
  EXPECT_EQ(table.objectNibbles, 1347);
  // Eight header bytes, then 1347 nibbles packed two a byte and rounded up to 674.
  EXPECT_EQ(table.fileBytes, 8 + 674);
}

TEST(SoundTableText, CountsInTheSingularForOne) {
  const struct {
    std::vector<std::string> lines;
    const char* counts;
  } cases[] = {
      {{"=A EQU #1"}, "1 entry, 1 distinct address, "},
      {{"=A EQU #1", "=B EQU #1"}, "2 entries, 1 distinct address, "},
      {{"=AB EQU #12345", "=Z EQU #0ABCD"}, "2 entries, 2 distinct addresses, "},
  };
  // Entries and addresses take their plural separately, which the middle case shows with two
  // entries at one address.
  for (const auto& c : cases) {
    const TEntryTable table = ReadEntryTable(BuildFile(c.lines));
    EXPECT_EQ(SoundTableText(table), std::string("sound HP 48 entry point table: ") + c.counts +
                                         std::to_string(table.fileBytes) + " bytes");
  }
}

TEST(ReadEntryTable, CountsTheNibblesAfterTheEndMark) {
  const TObject base = BuildObject({"=AB EQU #12345", "=Z EQU #0ABCD"});
  const struct {
    int extra;
    const char* text;
  } cases[] = {{1, ": 1 nibble follows the end mark"}, {2, ": 2 nibbles follow the end mark"}};
  for (const auto& c : cases) {
    TObject object = base;
    object.cells.resize(object.cells.size() + static_cast<size_t>(c.extra), 0);
    // The length field must grow with the cells, or the length rule would be reported before the
    // end mark is looked at.
    object.Put(-5, 5, object.Get(-5, 5) + c.extra);
    const std::optional<TableError> e =
        ExceptionOf<TableError>([&] { ReadEntryTable(object.File()); });
    ASSERT_TRUE(e) << c.extra;
    EXPECT_NE(std::string(e->what()).find(c.text), std::string::npos) << e->what();
  }
}

TEST(ReadEntryTable, TellsTheHp49HeaderApart) {
  TObject object = BuildObject({"=A EQU #1"});
  object.header = "HPHP49-X";
  EXPECT_EQ(ReadEntryTable(object.File()).model, 49);
}

TEST(ReadEntryTable, AcceptsTheTableOfNoEntries) {
  // The builder refuses an empty list, but the layout defines the empty table.
  TObject object;
  // With N = 0 the body is 1290 nibbles up to the database plus 7 for the end mark, 1297 in all,
  // and 10 more stand before it.
  object.cells.assign(1307, 0);
  object.Put(-10, 5, 0x02BEE);
  // The length counts from its own field onwards, so the five prolog nibbles are left out: 1307 -
  // 5 = 1302.
  object.Put(-5, 5, 1302);
  object.Put(5, 5, 1285);
  // Each list is a lone end slot, already 0. List k stands at 650 + 5k and its pointer at 10 + 5k,
  // so the distance is 640 for every k.
  for (int k = 0; k < 128; ++k) object.Put(10 + 5 * k, 5, 640);
  const TEntryTable table = ReadEntryTable(object.File());
  EXPECT_EQ(table.entryCount(), 0);
  EXPECT_FALSE(FindByAddress(table, 0));
  EXPECT_FALSE(FindByName(table, ""));
}

// A list of many shapes: names of every length 0..33 and of high bytes, repeated names,
// shared addresses (the lowest and the highest among them), caret names, crc lists of many
// entries.
std::vector<std::string> GeneratedList(unsigned seed, int n) {
  TListShape shape;
  shape.entries = n;
  shape.seed = seed;
  shape.sharedPercent = 25;
  shape.duplicatePercent = 10;
  shape.caretNames = true;
  shape.anyNameBytes = true;
  shape.extremeAddresses = true;
  return GenerateEntryLines(shape);
}

TEST(ReadEntryTable, ReadsBackWhatTheBuildWrote) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    // The sizes run from 7 entries for seed 1 to 1008 for seed 12.
    const std::vector<std::string> lines = GeneratedList(seed, static_cast<int>(seed * seed * 7));
    const TBuiltTable build(lines);
    const TCrcTables& crcTables = build.crcTables;
    const TEntryTable table = ReadEntryTable(build.file);
    SCOPED_TRACE("seed " + std::to_string(seed));

    ASSERT_EQ(table.entryCount(), crcTables.EntryCount());
    // Multisets, because a name may occur more than once with the same address, and a lost or
    // doubled copy has to show.
    std::multiset<std::pair<std::string, std::int32_t>> built;
    std::set<std::int32_t> distinct;
    for (int k = 0; k < 128; ++k) {
      std::vector<std::string> expected;
      for (const Tentry* e : crcTables[k]) {
        expected.push_back(e->name.str());
        built.insert({e->name.str(), e->adr});
        distinct.insert(e->adr);
      }
      EXPECT_EQ(Names(table, table.crcLists[static_cast<size_t>(k)]), expected) << "list " << k;
    }
    std::multiset<std::pair<std::string, std::int32_t>> read;
    for (const TTableRecord& r : table.records) read.insert({r.name, r.adr});
    EXPECT_EQ(read, built);
    EXPECT_EQ(table.distinctAddresses, static_cast<int>(distinct.size()));

    // Every name leads to a record of that name, every address to the first slot's record.
    for (const TTableRecord& r : table.records) {
      const std::optional<int> byName = FindByName(table, r.name);
      ASSERT_TRUE(byName) << r.name;
      // Only the name is compared: when a name is repeated, the look-up gives the first entry in
      // the crc list, which need not be r itself. The address look-up below is loose for the same
      // reason.
      EXPECT_EQ(table.records[static_cast<size_t>(*byName)].name, r.name);
      const std::optional<int> byAdr = FindByAddress(table, r.adr);
      ASSERT_TRUE(byAdr) << r.adr;
      EXPECT_EQ(table.records[static_cast<size_t>(*byAdr)].adr, r.adr);
    }
    // 34 bytes is one more than a record's name may have, so no table can hold this name.
    EXPECT_FALSE(FindByName(table, std::string(34, 'A')));
  }
}

TEST(FindByAddress, AnswersWithTheChosenNameAndMissesBetweenAddresses) {
  // The names sharing #20000 are offered as X3, X1; the view keeps the first, X3.
  const TEntryTable table =
      ReadEntryTable(BuildFile({"=X1 EQU #20000", "=X2 EQU #10000", "=X3 EQU #20000"}));
  // A miss becomes "(none)", so hits and misses can both be compared as text.
  auto name = [&](std::int32_t adr) {
    const std::optional<int> r = FindByAddress(table, adr);
    return r ? table.records[static_cast<size_t>(*r)].name : std::string("(none)");
  };
  EXPECT_EQ(name(0x10000), "X2");
  EXPECT_EQ(name(0x20000), "X3");
  // The three misses fall below the lowest address, between the two addresses, and above the
  // highest, where the search also meets the fill slot.
  EXPECT_EQ(name(0x0FFFF), "(none)");
  EXPECT_EQ(name(0x15000), "(none)");
  EXPECT_EQ(name(0x20001), "(none)");
}

// The base of the corruption cases: N = 4, names AB, BA (both in crc list 3, sharing
// #12345), C and Z; 1387 object nibbles, an odd count.
const std::vector<std::string> kBase = {"=AB EQU #12345", "=Z EQU #0ABCD", "=BA EQU #12345",
                                        "=C EQU #00100"};

// One way to break a table, with the rule that must be reported. The second table argument is the
// undamaged one, from which positions can still be taken after the object has changed.
struct TCorruption {
  const char* what;
  TTableRule rule;
  // Changes the object and returns the body position that the error must name.
  std::function<std::int64_t(TObject&, const TEntryTable&)> corrupt;
  // Changes the file bytes after packing, when set.
  std::function<void(std::string&)> corruptFile = nullptr;
};

// A crc pointer counts from its own position. With N = 4, list 0 starts at 670, right after the
// address index, so pointer 0 at position 10 holds 660.
std::int64_t CrcListBegin(const TObject& o, int k) { return 10 + 5 * k + o.Get(10 + 5 * k, 5); }

// Makes slot `slot` (measured from `base`) designate the record of `record`.
void Designate(TObject& o, std::int64_t slot, std::int64_t base, const TTableRecord& record) {
  // An address index slot counts from the position just after it, a crc list slot from its own,
  // hence the separate base. In kBase, C's length field is at 1357, so address slot 0 at 650 holds
  // 1357 - 655 = 702.
  o.Put(slot, 5, record.dataPos - base);
}

TEST(ReadEntryTable, NamesTheRuleThatACorruptedTableBreaks) {
  const TObject base = BuildObject(kBase);
  const TEntryTable sound = ReadEntryTable(base.File());
  // The padding case needs an odd count; with an even one the last high half would be a real
  // nibble.
  ASSERT_EQ(base.cells.size() % 2, 1u);
  const TTableRecord& ab = sound.records[0];
  const TTableRecord& ba = sound.records[1];
  const TTableRecord& c = sound.records[2];
  const std::int64_t endMark = sound.bodyNibbles - 7;

  const TCorruption cases[] = {
      {"other header", TTableRule::kFileHeader,
       [](TObject& o, const TEntryTable&) {
         o.header = "HPHP48-Y";
         return TableError::kFileHeaderPosition;
       }},
      {"file of 5 bytes", TTableRule::kFileHeader,
       [](TObject&, const TEntryTable&) { return TableError::kFileHeaderPosition; },
       [](std::string& f) { f.resize(5); }},
      {"header alone", TTableRule::kProlog, [](TObject&, const TEntryTable&) { return -10; },
       [](std::string& f) { f.resize(8); }},
      {"prolog", TTableRule::kProlog,
       [](TObject& o, const TEntryTable&) {
         o.Put(-10, 5, 0x02BEF);
         return -10;
       }},
      {"file ends in the length field", TTableRule::kLength,
       [](TObject&, const TEntryTable&) { return -5; }, [](std::string& f) { f.resize(12); }},
      {"one byte more", TTableRule::kLength, [](TObject&, const TEntryTable&) { return -5; },
       [](std::string& f) { f += '\0'; }},
      {"one byte less", TTableRule::kLength, [](TObject&, const TEntryTable&) { return -5; },
       [](std::string& f) { f.pop_back(); }},
      {"length field too small for any table", TTableRule::kLength,
       [](TObject& o, const TEntryTable&) {
         // 1296 agrees with the 1301 cells, so only the minimum can refuse it: even the empty
         // table needs 1302.
         o.cells.resize(1301);
         o.Put(-5, 5, 1296);
         return -5;
       }},
      {"padding", TTableRule::kPadding,
       [&](TObject& o, const TEntryTable&) {
         // The padding nibble has no cell, so it is changed in the packed file; its position is
         // one past the last cell.
         return static_cast<std::int64_t>(o.cells.size()) - 10;
       },
       [](std::string& f) { f.back() = static_cast<char>(f.back() | 0x10); }},
      {"entry count", TTableRule::kEntryCount,
       [](TObject& o, const TEntryTable&) {
         // Five entries need at least 1340 nibbles up to the database, 5 * 7 for nameless records
         // and 7 for the end mark: 1382, but the body has 1377.
         o.Put(0, 5, 5);
         return 0;
       }},
      {"entry count beyond the body", TTableRule::kEntryCount,
       [](TObject& o, const TEntryTable&) {
         o.Put(0, 5, 0xFFFFF);
         return 0;
       }},
      {"database offset", TTableRule::kDatabaseOffset,
       [](TObject& o, const TEntryTable&) {
         o.Put(5, 5, o.Get(5, 5) + 1);
         return 5;
       }},
      {"crc pointer", TTableRule::kCrcPointer,
       [](TObject& o, const TEntryTable&) {
         // The pointer now lands one slot further on, at the start of list 51.
         o.Put(10 + 5 * 50, 5, o.Get(10 + 5 * 50, 5) + 5);
         return 10 + 5 * 50;
       }},
      {"crc list without its end slot", TTableRule::kCrcListEnd,
       [](TObject& o, const TEntryTable&) {
         // The last list is empty, so its only slot is its end slot. Once that is not 0, the list
         // would run on into the database.
         const std::int64_t list = CrcListBegin(o, 127);
         o.Put(list, 5, 1);
         return list;
       }},
      {"crc lists end before the database", TTableRule::kCrcListEnd,
       [&](TObject& o, const TEntryTable&) {
         // Z's slot in list 90 becomes its end slot, and the later (empty) lists move up.
         const std::int64_t list = CrcListBegin(o, 90);
         // Z's old end slot now serves list 91, and so on. Every list still ends properly, but the
         // last one stops a slot short of the database.
         o.Put(list, 5, 0);
         for (int k = 91; k < 128; ++k) o.Put(10 + 5 * k, 5, o.Get(10 + 5 * k, 5) - 5);
         return sound.dataStart - 10;
       }},
      {"name longer than 33 bytes", TTableRule::kRecord,
       [&](TObject& o, const TEntryTable&) {
         o.Put(ab.dataPos, 2, 34);
         return ab.dataPos;
       }},
      {"last record runs past the body", TTableRule::kRecord,
       [&](TObject& o, const TEntryTable& t) {
         // Z's name starts at 1368 and the body ends at 1377. Four bytes fit; the fifth would need
         // nibbles 1376 and 1377.
         o.Put(t.records[3].dataPos, 2, 33);
         return t.records[3].dataPos + 10;  // the first name byte that does not fit
       }},
      {"database order", TTableRule::kDatabaseOrder,
       [&](TObject& o, const TEntryTable&) {
         // The order fault is placed at the start of the later record, five nibbles before its
         // length field.
         o.Put(ab.dataPos + 2, 2, 'D');  // AB becomes DB, which sorts after BA
         return ba.dataPos - 5;
       }},
      {"end mark", TTableRule::kEndMark,
       [&](TObject& o, const TEntryTable&) {
         o.Put(endMark + 3, 1, 1);
         return endMark;
       }},
      {"nibbles after the end mark", TTableRule::kEndMark,
       [&](TObject& o, const TEntryTable&) {
         // Two nibbles keep the count odd, and the length field follows, so the length and padding
         // rules still hold.
         o.cells.resize(o.cells.size() + 2, 0);
         o.Put(-5, 5, o.Get(-5, 5) + 2);
         return endMark + 7;
       }},
      {"address slot designates no record", TTableRule::kAddressTarget,
       [](TObject& o, const TEntryTable&) {
         o.Put(650, 5, o.Get(650, 5) + 1);
         return 650;
       }},
      {"address order", TTableRule::kAddressOrder,
       [&](TObject& o, const TEntryTable& t) {
         // Slot 0 (#00100) and slot 1 (#0ABCD) trade records.
         Designate(o, 650, 655, t.records[static_cast<size_t>(t.addressIndex[1])]);
         // The addresses now fall from #0ABCD to #00100, and the second slot of the pair is the
         // one reported.
         Designate(o, 655, 660, t.records[static_cast<size_t>(t.addressIndex[0])]);
         return 655;
       }},
      {"address repeated before the fill slots", TTableRule::kAddressDistinct,
       [&](TObject& o, const TEntryTable&) {
         // Equal neighbours do not break the address order, so this gets as far as the
         // distinctness rule.
         Designate(o, 655, 660, c);  // slot 1 repeats #00100; #0ABCD has no slot
         return 655;
       }},
      {"crc slot designates no record", TTableRule::kCrcTarget,
       [](TObject& o, const TEntryTable&) {
         const std::int64_t slot = CrcListBegin(o, 3);
         o.Put(slot, 5, o.Get(slot, 5) + 2);
         return slot;
       }},
      {"crc slot in the wrong list", TTableRule::kCrcHash,
       [&](TObject& o, const TEntryTable&) {
         const std::int64_t slot = CrcListBegin(o, 90);  // Z's list
         Designate(o, slot, slot, c);
         return slot;
       }},
      {"crc list order", TTableRule::kCrcOrder,
       [&](TObject& o, const TEntryTable&) {
         const std::int64_t slot = CrcListBegin(o, 3);
         // AB and BA have the same length, so the name decides and AB must come first.
         Designate(o, slot, slot, ba);
         Designate(o, slot + 5, slot + 5, ab);
         return slot + 5;
       }},
      {"record reached twice", TTableRule::kCrcReach,
       [&](TObject& o, const TEntryTable&) {
         const std::int64_t slot = CrcListBegin(o, 3) + 5;
         // AB hashes to this list and an equal neighbour is not out of order, so the hash and
         // order rules pass. BA is left without a slot, but the second slot for AB is reported.
         Designate(o, slot, slot, ab);
         return slot;
       }},
  };
  for (const TCorruption& corruption : cases) {
    // Each case starts from a fresh copy, so no damage carries over to the next.
    TObject object = base;
    const std::int64_t position = corruption.corrupt(object, sound);
    std::string file = object.File();
    if (corruption.corruptFile) corruption.corruptFile(file);
    const std::optional<TableError> e = ExceptionOf<TableError>([&] { ReadEntryTable(file); });
    // The remaining cases still run after an accepted file; reading e below would not be valid
    // without an error.
    if (!e) {
      ADD_FAILURE() << corruption.what << ": accepted";
      continue;
    }
    // Names are compared instead of enum values so that a failure prints readable rules.
    EXPECT_EQ(TableRuleName(e->rule()), TableRuleName(corruption.rule))
        << corruption.what << ": " << e->what();
    EXPECT_EQ(e->position(), position) << corruption.what << ": " << e->what();
    EXPECT_NE(std::string(e->what()).find(std::string("(rule ") +
                                          std::string(TableRuleName(corruption.rule)) + ")"),
              std::string::npos)
        << e->what();
  }
}

TEST(TableError, MessageNamesThePlaceAndTheRule) {
  TObject object = BuildObject({"=AB EQU #12345", "=Z EQU #0ABCD"});
  // For N = 2 the sound offset is 1305, so this is off by one.
  object.Put(5, 5, 1306);
  EXPECT_EQ(ErrorOf([&] { ReadEntryTable(object.File()); }),
            "body nibble 5: the database offset is 1306, not 10N + 1285 = 1305 for N = 2 "
            "(rule database-offset)");
  // Named in its file, the fault keeps its rule.
  const std::optional<TableError> e =
      ExceptionOf<TableError>([&] { ReadEntryTable(object.File()); });
  ASSERT_TRUE(e.has_value());
  // The result is held as a plain Exception, so the rule name has to be available without the
  // TableError type.
  const Exception named = e->InFile("t.hp");
  EXPECT_EQ(named.ruleName(), "database-offset");
  EXPECT_EQ(named.file(), "t.hp");
  EXPECT_EQ(std::string(named.what()), "t.hp: " + std::string(e->what()));
}

// Arbitrary damage to a sound table gives a table or a TableError, never a read out of bounds
// (run under AddressSanitizer to see the difference); an accepted table still answers every
// look-up consistently.
TEST(ReadEntryTable, SurvivesRandomDamage) {
  const std::string sound = BuildFile(GeneratedList(99, 40));
  // The fixed seed repeats the same damage on every run with the same standard library.
  std::mt19937 random(7);
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string file = sound;
    const int kind = round % 3;
    if (kind == 0) {
      // A third of the rounds cut the file at any length from 0 to its full size, and the full
      // size leaves it sound.
      file.resize(std::uniform_int_distribution<size_t>(0, file.size())(random));
    } else {
      const int flips = std::uniform_int_distribution<int>(1, 4)(random);
      for (int f = 0; f < flips; ++f) {
        const size_t at = std::uniform_int_distribution<size_t>(0, file.size() - 1)(random);
        // Flips one bit. The change may go unnoticed by the rules: the lowest bit of the header's
        // '8' turns it into '9', which is the other accepted model.
        file[at] = static_cast<char>(file[at] ^ (1 << (random() % 8)));
      }
    }
    try {
      const TEntryTable table = ReadEntryTable(file);
      ++accepted;
      for (const TTableRecord& r : table.records) {
        const std::optional<int> found = FindByName(table, r.name);
        ASSERT_TRUE(found);
        EXPECT_EQ(table.records[static_cast<size_t>(*found)].name, r.name);
        EXPECT_TRUE(FindByAddress(table, r.adr));
      }
    } catch (const TableError&) {
    }
  }
  // Flipping a bit of a name byte to another byte can leave a sound table; most damage breaks
  // a rule. Both outcomes must occur, or the damage is not reaching the table.
  EXPECT_GT(accepted, 0);
  EXPECT_LT(accepted, 3000);
}

}  // namespace
}  // namespace ept
