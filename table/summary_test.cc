#include "table/summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/built_table.h"

namespace ept {
namespace {

TEST(BuildSummaryTest, OneEntryGivesTheKnownFigures) {
  const TBuiltTable b({"=A EQU #12345"});
  ASSERT_EQ(b.view.summaries.size(), 1u);
  EXPECT_EQ(b.view.summaries[0],
            "1 : entries\r\n"
            "8 : bytes of data table\r\n"
            "529 : bytes of index\r\n"
            "12345 : min entry\r\n"
            "12345 : max entry\r\n"
            "0.0078125 : mean number of entry in each crc table\r\n"
            "0.0883883476483184 : stdev number of entry in each crc table");
}

TEST(BuildSummaryTest, EvenSpreadHasNoDeviation) {
  // Two names for each of the 128 hash values: "A" + byte b hashes to 0x41 + b.
  std::vector<std::string> lines;
  for (int h = 0; h < 128; ++h) {
    const char b = static_cast<char>(((h - 0x41) & 0x7F) + 0x80);  // a byte above the blanks
    lines.push_back(std::string("=A") + b + " X #" + std::to_string(h));
    lines.push_back(std::string("=B") + static_cast<char>(b - 1) + " X #" + std::to_string(h));
  }
  const TBuiltTable b(lines);
  for (int h = 0; h < 128; ++h) ASSERT_EQ(b.crcTables[h].size(), 2u) << h;
  const std::string text = b.view.summaries.at(0);
  EXPECT_NE(text.find("\r\n2 : mean number"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n0 : stdev number"), std::string::npos) << text;
}

TEST(BuildSummaryTest, IndexLineDependsOnTheEntryCountAlone) {
  std::vector<std::string> lines;
  for (int i = 0; i < 100; ++i) lines.push_back("=N" + std::to_string(i) + " X #2A");
  const TBuiltTable b(lines);
  const std::string text = b.view.summaries.at(0);
  EXPECT_NE(text.find("\r\n1024 : bytes of index\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n0002A : min entry\r\n0002A : max entry"), std::string::npos) << text;
}

}  // namespace
}  // namespace ept
