#include "app/error_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace vk {
namespace {

// The handle a switch names must already be open; the file the process opens
// next would otherwise get its number and receive the error output.
TEST(SwitchesTest, TheErrorOutputIsAnOpenHandleOrStandardError) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const int closed = open("/dev/null", O_RDONLY);
  ASSERT_GE(closed, 0);
  ASSERT_EQ(close(closed), 0);
  const std::string named = "//STDERR:" + std::to_string(ends[1]);
  const std::string notOpen = "//STDERR:" + std::to_string(closed);

  struct Case {
    std::vector<std::string> argv;
    int handle;  // -1: a duplicate of the pipe's write end
  };
  const Case cases[] = {
      {{"p"}, 2},
      {{"p", "//STDERR"}, 1},
      {{"p", "//STDERR:2"}, 2},
      {{"p", named}, -1},
      {{"p", notOpen}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.back());
    ProcessSwitches switches = ParseCommandLine(c.argv).switches;
    ResolveErrorOutput(switches);
    if (c.handle != -1) {
      EXPECT_EQ(switches.errorOutput, c.handle);
      continue;
    }
    // The output goes to the pipe through a handle of its own, which stays
    // when the named one is closed and its number taken by another file.
    EXPECT_NE(switches.errorOutput, ends[1]);
    ASSERT_EQ(close(ends[1]), 0);
    const int other = open("/dev/null", O_WRONLY);
    EXPECT_EQ(other, ends[1]);
    ASSERT_EQ(write(switches.errorOutput, "text", 4), 4);
    char got[8] = {};
    EXPECT_EQ(read(ends[0], got, sizeof got), 4);
    EXPECT_STREQ(got, "text");
    close(other);
    close(switches.errorOutput);
  }
  close(ends[0]);
}

}  // namespace
}  // namespace vk
