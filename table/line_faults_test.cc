#include "table/line_faults.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "model/exception.h"
#include "table/build.h"
#include "tests/support/error_of.h"
#include "tests/support/recording_host.h"

namespace ept {
namespace {

TEST(FindLineFaultsTest, EveryLineTheBuildRefusesInOrder) {
  const std::vector<std::string> lines = {"=A X #1",         "=B X #12G",
                                          "=C X #100000",    "=D X #FFFFF",
                                          "=E X #100000005", "=^F X #FFFFFFFF00012345",
                                          "=G X 0x5"};
  const std::vector<TLineFault> faults = FindLineFaults(lines);
  struct Want {
    int lineNo;
    bool outOfRange;
    const char* reason;
  };
  const Want want[] = {
      {1, false, "12G is Not an hex value"},
      {2, true, "C at 100000: the address does not fit in 5 nibbles (00000 to FFFFF)"},
      {4, true, "E at 100000005: the address does not fit in 5 nibbles (00000 to FFFFF)"},
      {6, false, "x5 is Not an hex value"},
  };
  ASSERT_EQ(faults.size(), std::size(want));
  for (size_t i = 0; i < faults.size(); ++i) {
    EXPECT_EQ(faults[i].lineNo, want[i].lineNo) << i;
    EXPECT_EQ(faults[i].outOfRange, want[i].outOfRange) << i;
    EXPECT_EQ(faults[i].reason, want[i].reason) << i;
  }
}

// The first fault found is the one the build stops at, with the same reason.
TEST(FindLineFaultsTest, TheFirstIsWhereTheBuildStops) {
  const std::vector<std::vector<std::string>> lists = {{"=A X #1", "=B X #100000", "=C X #Z"},
                                                       {"=A X #Z", "=B X #100000"}};
  for (const std::vector<std::string>& lines : lists) {
    TRecordingHost host;
    TCrcTables crcTables;
    const auto e = ExceptionOf([&] { BuildTableImage(lines, host, crcTables); });
    ASSERT_TRUE(e);
    const std::vector<TLineFault> faults = FindLineFaults(lines);
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults[0].lineNo, e->lineNo());
    EXPECT_EQ(faults[0].reason, e->reason());
    EXPECT_EQ(e->ruleName(), faults[0].outOfRange ? "address-range" : "hex-digits");
  }
}

}  // namespace
TEST(MoreLinesTextTest, CountsTheLinesPastTheNamedOnes) {
  static const struct {
    std::int64_t more;
    std::string bad;
    std::string leftOut;
  } kCases[] = {
      {1, "and 1 more line that cannot be read", "and 1 more line left out"},
      {2, "and 2 more lines that cannot be read", "and 2 more lines left out"},
      {23980, "and 23980 more lines that cannot be read", "and 23980 more lines left out"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(MoreBadLinesText(c.more), c.bad);
    EXPECT_EQ(MoreLeftOutText(c.more), c.leftOut);
  }
}

}  // namespace ept
