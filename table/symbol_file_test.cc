#include "table/symbol_file.h"

#include <gtest/gtest.h>

#include <set>

#include "model/entry_list_text.h"
#include "nibble/hpstream.h"
#include "table/session.h"
#include "table/table_session.h"
#include "tests/support/error_of.h"

namespace ept {
namespace {

std::string Page(std::string_view start) {
  std::string page(start);
  page.resize(kSymbolFilePage, '\0');
  return page;
}

std::string Record(std::string_view name, std::string_view value) {
  std::string record(name);
  record.resize(kSymbolNameBytes, ' ');
  return record + std::string("\x80\x00", 2) + std::string(value);
}

TEST(WriteSymbolFile, WritesTheHeaderAndSixRecordsAPage) {
  std::vector<TSymbol> symbols;
  std::string records;
  for (int i = 0; i < 7; ++i) {
    const std::string name = "N" + std::to_string(i);
    symbols.push_back({name, 0x12345 + i});
    records += Record(name, std::string("\x00\x01\x23", 3) + static_cast<char>(0x45 + i));
  }
  const TSymbolFile file = WriteSymbolFile(symbols);
  const std::string expected =
      Page(std::string("Saturn3\x00\x03\x00\x00\x00\x00\x00\x07\x00\x00", 17)) +
      Page("Symb" + records.substr(0, size_t{6} * 42)) +
      Page("Symb" + records.substr(size_t{6} * 42));
  EXPECT_EQ(file.bytes, expected);
  EXPECT_EQ(file.symbols, 7);
  EXPECT_TRUE(file.leftOut.empty());
}

TEST(WriteSymbolFile, IsOneHeaderPageWithoutSymbols) {
  EXPECT_EQ(WriteSymbolFile({}).bytes, Page(std::string("Saturn3\x00\x01", 9)));
}

TEST(WriteSymbolFile, LeavesOutTheNamesItCannotCarry) {
  const TSymbolFile file = WriteSymbolFile({{"", 1},
                                            {std::string(36, 'A'), 2},
                                            {std::string(37, 'B'), 3},
                                            {"TWO WORDS", 4},
                                            {"TAB\t", 5},
                                            {"\xE9t\xE9", 6}});
  EXPECT_EQ(file.symbols, 2);
  ASSERT_EQ(file.leftOut.size(), 4u);
  EXPECT_EQ(file.leftOut[0].reason, "an empty name names nothing in the debugger");
  EXPECT_EQ(file.leftOut[1].reason, "the name is 37 bytes long; a symbol holds 36");
  EXPECT_EQ(file.leftOut[2].reason,
            "the name holds the byte 32, a blank, which a symbol's blank-padded name cannot "
            "carry");
  EXPECT_EQ(file.leftOut[3].symbol.value, 5);
  EXPECT_EQ(file.bytes.substr(256 + 4, 42), Record(std::string(36, 'A'), {"\0\0\0\2", 4}));
  EXPECT_EQ(file.bytes.substr(256 + 4 + 42, 42), Record("\xE9t\xE9", {"\0\0\0\6", 4}));
}

// The count of addresses is that of the symbols written, not of every name offered.
TEST(WriteSymbolFile, CountsTheAddressesOfTheSymbolsWritten) {
  struct Case {
    std::vector<TSymbol> symbols;
    int written;
    int addresses;
  };
  const Case cases[] = {
      {{}, 0, 0},
      {{{"A", 1}, {"B", 1}, {"C", 2}}, 3, 2},
      {{{"A", 1}, {"B B", 2}, {"", 3}}, 1, 1},
      {{{"A", 5}, {"B", 1}, {"C", 5}}, 3, 2},
  };
  for (const Case& c : cases) {
    const TSymbolFile file = WriteSymbolFile(c.symbols);
    EXPECT_EQ(file.symbols, c.written);
    EXPECT_EQ(file.addresses, c.addresses);
  }
}

TEST(WriteSymbolFile, RefusesMoreSymbolsThanItsCountHolds) {
  const std::vector<TSymbol> symbols(0x10000, TSymbol{"X", 1});
  EXPECT_EQ(ErrorOf([&] { WriteSymbolFile(symbols); }),
            "65536 symbols: a symbol file holds at most 65535");
}

// The name the address keeps comes last at its address, whichever way the build settles it.
TEST(ReadSymbolFile, GivesBackWhatWasWrittenInOrder) {
  const std::vector<std::vector<TSymbol>> cases = {
      {},
      {{"DUP", 0x03188}},
      {{"A", 1}, {"B", 1}, {std::string(36, 'L'), 0xFFFFF}, {"^C", 0x125}, {"D", 0}, {"E", 2}},
      {{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 5}, {"F", 6}, {"G", 0x7FFFFFFF}},
  };
  for (const std::vector<TSymbol>& symbols : cases) {
    const std::vector<TSymbol> read = ReadSymbolFile(WriteSymbolFile(symbols).bytes);
    ASSERT_EQ(read.size(), symbols.size());
    for (size_t i = 0; i < read.size(); ++i) {
      EXPECT_EQ(read[i].name, symbols[i].name) << i;
      EXPECT_EQ(read[i].value, symbols[i].value) << i;
    }
  }
}

// Each object that is no debugger symbol file is refused by what it holds.
TEST(ReadSymbolFile, RefusesCodeReferencesAndCountsThatDoNotMatch) {
  const std::string good = WriteSymbolFile({{"DUP", 0x03188}, {"SWAP", 0x03223}}).bytes;
  const auto with = [&](size_t at, std::string_view bytes) {
    std::string file = good;
    file.replace(at, bytes.size(), bytes);
    return file;
  };
  struct Case {
    std::string bytes;
    std::string error;
  };
  const Case cases[] = {
      {"HPHP48-X", "no \"Saturn3\" mark: this is no Saturn3 object file"},
      {"Saturn3", "the Saturn3 header takes 256 bytes; the file holds 7"},
      {good.substr(0, 300), "the header gives 2 pages of 256 bytes, but the file holds 300 bytes"},
      {good + Page(""), "the header gives 2 pages of 256 bytes, but the file holds 768 bytes"},
      {with(9, std::string("\0\0\2\0", 4)),
       "the object holds 512 nibbles of code: a debugger symbol file has no code pages"},
      {with(15, std::string("\0\1", 2)),
       "the object has 1 reference to resolve: a debugger symbol file holds resolved symbols "
       "only"},
      {with(13, std::string("\0\7", 2)),
       "the header counts 7 symbols, which take 2 symbol pages, but the file has 1"},
      {with(13, std::string("\0\1", 2)),
       "the header counts 1 symbol, but the last symbol page holds more"},
      {with(256, "Sym?"), "symbol page 1 lacks its \"Symb\" mark"},
      {with(256 + 4 + 42 + 36, std::string("\0\x01", 2)),
       "symbol 2, SWAP, has the type 1, not 8000 (resolved): a debugger symbol file holds "
       "resolved symbols only"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorOf([&] { ReadSymbolFile(c.bytes); }), c.error) << c.error;
  }
  EXPECT_TRUE(IsSymbolFile(good));
  EXPECT_FALSE(IsSymbolFile("Saturn"));
}

TEST(SymbolsOfTable, PutsTheNameTheAddressKeepsLast) {
  const std::string list =
      "=B EQU #00200\n=A EQU #00100\n=C EQU #00200\n=D EQU #00200\n=E EQU #00050\n";
  struct {
    TSettleRule rule;
    const char* prefer;
  } kCases[] = {{{TPick::kFirst, false}, ""},
                {{TPick::kLast, false}, ""},
                {{TPick::kFirst, false}, "B\n"},
                {{TPick::kFirst, false}, "C\n"},
                {{TPick::kLast, false}, "D\n"}};
  std::set<std::string> keptNames;
  for (const auto& c : kCases) {
    TSession session;
    session.LoadList(list, "l.a");
    session.SetRule(c.rule);
    if (*c.prefer) session.SetPreferences(c.prefer, "p.txt");
    TTableSession opened;
    opened.OpenTable(session.Build(kHP48Header).tableFile);
    const TEntryTable& table = opened.Table();
    const std::vector<TSymbol> symbols = SymbolsOfTable(table);
    ASSERT_EQ(symbols.size(), 5u);
    EXPECT_EQ(symbols[0].name, "E");
    EXPECT_EQ(symbols[1].name, "A");
    const std::string kept = *opened.GetNam("200").answer;
    keptNames.insert(kept);
    EXPECT_EQ(symbols[4].name, kept);
    EXPECT_EQ(symbols[4].value, 0x200);
    EXPECT_NE(symbols[2].name, kept);
    EXPECT_NE(symbols[3].name, kept);
    if (*c.prefer) {
      EXPECT_EQ(kept + "\n", c.prefer);
    }
  }
  // Each of the three names was kept in some case: the order follows the table, not the list.
  EXPECT_EQ(keptNames.size(), 3u);
}

}  // namespace
}  // namespace ept
