/*
 * Checks how ParseCommandLine separates switches from arguments and how the STDERR value maps to a
 * handle.
 */
#include "base/switches.h"

#include <gtest/gtest.h>

#include <string>

namespace vk {
namespace {

TEST(SwitchesTest, SwitchesAreTakenOutOfTheArguments) {
  CommandLine line = ParseCommandLine({"./veskaro", "abc", "//noalert", "x", "//NoMouse"});
  EXPECT_EQ(line.programName, "./veskaro");
  EXPECT_EQ(line.arguments, (std::vector<std::string>{"abc", "x"}));
  EXPECT_TRUE(line.switches.noAlert);
  EXPECT_TRUE(line.switches.noMouse);
  EXPECT_FALSE(line.switches.info);
}

TEST(SwitchesTest, NameIsComparedOverTheKnownNameLengthOnly) {
  // Anything after the known name is its value, so "//INFOXYZ" still asks for INFO.
  CommandLine line = ParseCommandLine({"p", "//infoxyz", "//buil", "//unknown", "/noalert"});
  EXPECT_TRUE(line.switches.info);
  EXPECT_FALSE(line.switches.build);  // "buil" is shorter than the name
  EXPECT_FALSE(line.switches.noAlert);
  EXPECT_EQ(line.arguments, (std::vector<std::string>{"/noalert"}));
}

TEST(SwitchesTest, StderrValueChoosesTheErrorOutputHandle) {
  struct Case {
    std::vector<std::string> argv;
    int handle;
  };
  // '//STDERR5' takes the 5 written directly after the name; ':0', an empty value and 'abc' all
  // give 1; '12x' gives its leading digits 12; no switch gives 2.
  const Case cases[] = {
      {{"p"}, 2},
      {{"p", "//STDERR"}, 1},
      {{"p", "//STDERR:0"}, 1},
      {{"p", "//stderr:abc"}, 1},
      {{"p", "//STDERR5"}, 5},
      {{"p", "//STDERR:7"}, 7},
      {{"p", "//STDERR:12x"}, 12},
  };
  for (const Case& c : cases) {
    // Failures name the last argument, which is the switch under test or 'p'.
    EXPECT_EQ(ParseCommandLine(c.argv).switches.namedErrorOutput(), c.handle) << c.argv.back();
  }
}

}  // namespace
}  // namespace vk
