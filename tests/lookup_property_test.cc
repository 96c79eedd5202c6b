// Random lists built into table files, then looked up the way code on the calculator does:
// every name through the crc list of its hash, every kept address through a binary search of
// the address index, and addresses that are not in the list too. Both the table reader and the
// tests' own decoder must give the answers that the list and the choices made imply.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "io/file_io.h"
#include "table/build.h"
#include "table/table_reader.h"
#include "tests/support/entry_of_line.h"
#include "tests/support/list_generator.h"
#include "tests/support/recording_view.h"
#include "tests/support/saved_table.h"
#include "tests/support/table_decoder.h"
#include "tests/support/temp_dir.h"

namespace ept {
namespace {

TEST(LookupPropertyTest, EveryNameAndEveryKeptAddressIsFoundInTheFile) {
  const TTempDir dir("ept_lookup");
  const std::string file = dir.Path("t.hp");
  std::mt19937 random(2024);
  for (int round = 0; round < 40; ++round) {
    TListShape shape;
    shape.seed = static_cast<std::uint32_t>(round + 1);
    shape.entries = 1 + static_cast<int>(random() % (round < 30 ? 300 : 6000));
    shape.meanNameLength = 1 + static_cast<int>(random() % 20);
    shape.sharedPercent = static_cast<int>(random() % 40);
    shape.duplicatePercent = static_cast<int>(random() % 10);
    shape.caretNames = round % 2 == 1;
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(shape.entries) +
                 " entries");
    const std::vector<std::string> lines = GenerateEntryLines(shape);
    std::vector<int> answers;
    for (int i = 0; i < 1000; ++i) answers.push_back(static_cast<int>(random() % 3));

    // What the list says: the addresses of each name, the names at each address.
    std::map<std::string, std::set<std::int32_t>> addressesOf;
    std::map<std::int32_t, std::vector<std::string>> namesAt;
    for (size_t i = 0; i < lines.size(); ++i) {
      const Tentry e = EntryOfLine(lines[i], static_cast<int>(i));
      addressesOf[e.name.str()].insert(e.adr);
      namesAt[e.adr].push_back(e.name.str());
    }
    // Shared addresses come to the dialog in increasing order; an answer past the names
    // offered would stop the build, so the view's answers are kept within them.
    TRecordingView probe;
    TCrcTables crcTables;
    BuildTableImage(lines, probe, crcTables);
    for (size_t d = 0; d < probe.dialogs.size() && d < answers.size(); ++d) {
      answers[d] %= static_cast<int>(probe.dialogs[d].size());
    }
    TRecordingView view(answers);
    BuildTable(lines, file, view, crcTables);
    std::map<std::int32_t, std::string> survivor;
    size_t dialog = 0;
    for (const auto& [adr, names] : namesAt) {
      survivor[adr] = names.size() == 1 ? names[0]
                                        : view.dialogs[dialog][static_cast<size_t>(
                                              dialog < answers.size() ? answers[dialog] : 0)];
      dialog += names.size() == 1 ? 0 : 1;
    }
    ASSERT_EQ(dialog, view.dialogs.size());

    const std::string bytes = ReadFileBytes(file);
    std::string why;
    const auto decoded = DecodeTable(bytes, &why);
    ASSERT_TRUE(decoded.has_value()) << why;
    const TEntryTable table = ReadEntryTable(bytes);

    for (const auto& [name, addresses] : addressesOf) {
      const auto adr = LookupAddress(*decoded, name);
      ASSERT_TRUE(adr.has_value()) << name;
      EXPECT_EQ(addresses.count(*adr), 1u) << name;
      const auto record = FindByName(table, name);
      ASSERT_TRUE(record.has_value()) << name;
      EXPECT_EQ(table.records[static_cast<size_t>(*record)].adr, *adr) << name;
    }
    for (const auto& [adr, name] : survivor) {
      EXPECT_EQ(LookupName(*decoded, adr), name) << adr;
      const auto record = FindByAddress(table, adr);
      ASSERT_TRUE(record.has_value()) << adr;
      EXPECT_EQ(table.records[static_cast<size_t>(*record)].name, name) << adr;
    }
    for (int miss = 0; miss < 200; ++miss) {
      const auto adr = static_cast<std::int32_t>(random() % 0x100000);
      if (namesAt.count(adr) != 0) continue;
      EXPECT_FALSE(LookupName(*decoded, adr).has_value()) << adr;
      EXPECT_FALSE(FindByAddress(table, adr).has_value()) << adr;
    }
    EXPECT_FALSE(LookupAddress(*decoded, "no such name, it has blanks").has_value());
    EXPECT_FALSE(FindByName(table, "no such name, it has blanks").has_value());
  }
}

}  // namespace
}  // namespace ept
