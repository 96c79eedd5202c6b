#include "model/exception.h"

#include <gtest/gtest.h>

#include <string>

namespace ept {
namespace {

TEST(ExceptionTest, NamingTheFileKeepsEveryFactAndNamesItOnce) {
  const Exception fault("Line 3: A at 100000: out", 2, "A at 100000: out", "address-range");
  const Exception named = fault.InFile("list.a");
  EXPECT_STREQ(named.what(), "list.a: Line 3: A at 100000: out");
  EXPECT_EQ(named.file(), "list.a");
  EXPECT_EQ(named.lineNo(), 2);
  EXPECT_EQ(named.reason(), "A at 100000: out");
  EXPECT_EQ(named.ruleName(), "address-range");
  // A caller further out does not name the file again.
  EXPECT_STREQ(named.InFile("other.a").what(), "list.a: Line 3: A at 100000: out");
  EXPECT_STREQ(named.AtFileLine("other.a").what(), "list.a: Line 3: A at 100000: out");
  EXPECT_EQ(fault.file(), "");
}

TEST(ExceptionTest, AFaultOfALineOfTheFileIsNamedByThatLine) {
  const Exception fault("12G45 is Not an hex value", 6, "12G45 is Not an hex value", "hex-digits");
  const Exception named = fault.AtFileLine("prefer.a");
  EXPECT_STREQ(named.what(), "prefer.a:7: 12G45 is Not an hex value");
  EXPECT_EQ(named.lineNo(), 6);
  EXPECT_EQ(named.ruleName(), "hex-digits");
  // Without a line, the file alone.
  EXPECT_STREQ(Exception("no entry").AtFileLine("prefer.a").what(), "prefer.a: no entry");
  EXPECT_EQ(Exception("no entry").ruleName(), "");
}

}  // namespace
}  // namespace ept
