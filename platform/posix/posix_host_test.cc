/*
 * Checks the host's answers on a Linux machine against loose bounds rather than exact values, and
 * checks the shape of the build stamp.
 */
#include <gtest/gtest.h>

#include <regex>

#include "platform/host.h"

namespace vk::platform {
namespace {

TEST(PosixHostTest, ReportsPlausibleFacts) {
  const LocalDateTime t = TheHost().now();
  EXPECT_GE(t.year, 2000);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12);
  EXPECT_TRUE(t.day >= 1 && t.day <= 31);
  EXPECT_GT(TheHost().freeMemoryKb(), 0u);
  // The uname sysname comes first in the description, so it must start with "Linux ". The full
  // text is printed on failure.
  EXPECT_EQ(TheHost().operatingSystem().rfind("Linux ", 0), 0u) << TheHost().operatingSystem();
}

TEST(PosixHostTest, BuildDateHasTheLogForm) {
  // The regex requires a three-letter month, a space-padded day, a four-digit year and hh:mm:ss.
  EXPECT_TRUE(std::regex_match(BuildDateTime(),
                               std::regex("[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}")))
      << BuildDateTime();
  EXPECT_FALSE(CompilerDescription().empty());
}

}  // namespace
}  // namespace vk::platform
