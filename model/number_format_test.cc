#include "model/number_format.h"

#include <gtest/gtest.h>

namespace ept {
namespace {

TEST(FormatGeneralTest, FifteenSignificantDigitsAtMost) {
  const struct {
    long double value;
    const char* text;
  } cases[] = {
      {0.0L, "0"},
      {2.0L, "2"},
      {0.0078125L, "0.0078125"},
      {28.4453125L, "28.4453125"},
      {1.0L / 3.0L, "0.333333333333333"},
      {2.0L / 3.0L, "0.666666666666667"},
      {0.00001L, "0.00001"},
      {0.000012345L, "0.000012345"},
      {0.0000099999L, "9.9999E-6"},
      {0.000009999999999999999L, "0.00001"},  // rounds up into the plain range
      {123456789012345.0L, "123456789012345"},
      {1234567890123456.0L, "1.23456789012346E15"},
      {1e20L, "1E20"},
      {-1.5L, "-1.5"},
      {100.0L, "100"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value), c.text) << c.text;
  EXPECT_EQ(FormatGeneral(0.5L, ','), "0,5");
}

TEST(CountTextTest, OneIsSingularEveryOtherCountPlural) {
  const struct {
    std::int64_t n;
    const char* text;
  } cases[] = {
      {0, "0 entries"},
      {1, "1 entry"},
      {2, "2 entries"},
      {11, "11 entries"},
      {21, "21 entries"},
      {-1, "-1 entries"},
      {1048576, "1048576 entries"},
  };
  for (const auto& c : cases) EXPECT_EQ(CountText(c.n, "entry", "entries"), c.text) << c.text;
  EXPECT_EQ(CountText(1, "nibble follows", "nibbles follow"), "1 nibble follows");
}

TEST(QuotedTextTest, CutsALongPieceAndSaysHowLongItWas) {
  EXPECT_EQ(QuotedText(""), "");
  EXPECT_EQ(QuotedText(std::string(kQuotedBytes, 'A')), std::string(kQuotedBytes, 'A'));
  EXPECT_EQ(
      QuotedText(std::string(kQuotedBytes, 'A') + "B"),
      std::string(kQuotedBytes, 'A') + "... (" + std::to_string(kQuotedBytes + 1) + " bytes)");
  EXPECT_EQ(QuotedText(std::string(1 << 20, 'N')).size(), kQuotedBytes + 19);
}

TEST(FormatHex5Test, PadsToFiveUpperCaseDigits) {
  EXPECT_EQ(FormatHex5(0x2A), "0002A");
  EXPECT_EQ(FormatHex5(0xFFFFF), "FFFFF");
  EXPECT_EQ(FormatHex5(0), "00000");
  EXPECT_EQ(FormatHex5(0x123456), "123456");
}

TEST(ParseAddressTest, OneToFiveDigitsOptionallyAfterAHash) {
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"03188", 0x03188},   {"#3188", 0x3188},     {"fffff", 0xFFFFF},       {"0", 0},
      {"", std::nullopt},   {"#", std::nullopt},   {"100000", std::nullopt}, {"12G", std::nullopt},
      {"-1", std::nullopt}, {"##1", std::nullopt}, {" 1", std::nullopt},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(ParseAddress(text), want) << text;
}

}  // namespace
}  // namespace ept
