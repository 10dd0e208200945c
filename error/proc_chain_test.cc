#include "error/proc_chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vk {
namespace {

// A statement's line goes to the innermost level, whatever changed the chain
// last: a push that needed more room, a pop, a chain put in place and taken
// away again, or a clear.
TEST(ProcChainTest, TheLineGoesToTheInnermostLevelAfterEveryChange) {
  Procs().clear();
  Procs().setLine(3);  // no level: nothing to set
  EXPECT_EQ(ops::PROCNAME(0), "");
  EXPECT_EQ(ops::PROCLINE(0), 0);

  ProcFrame main("MAIN", "VESKARO");
  Procs().setLine(14);
  {
    // Enough levels that the chain has to make room more than once.
    std::vector<std::string> names(40);
    for (std::size_t n = 0; n < names.size(); ++n) {
      names[n] = "L" + std::to_string(n);
      Procs().push(names[n]);
      Procs().setLine(static_cast<uint16_t>(100 + n));
    }
    for (std::size_t n = 0; n < names.size(); ++n) {
      EXPECT_EQ(ops::PROCLINE(static_cast<int>(n)), 100 + names.size() - 1 - n);
    }
    for (std::size_t n = 0; n < names.size(); ++n) Procs().pop();
  }
  EXPECT_EQ(ops::PROCNAME(0), "MAIN");
  EXPECT_EQ(ops::PROCLINE(0), 14);
  Procs().setLine(15);
  EXPECT_EQ(ops::PROCLINE(0), 15);

  {
    ReplacedProcChain elsewhere({ProcLevel{"MAIN", 19, "VESKARO"}, ProcLevel{"DBSKIP", 0, {}}});
    Procs().setLine(7);
    EXPECT_EQ(ops::PROCNAME(0), "DBSKIP");
    EXPECT_EQ(ops::PROCLINE(0), 7);
    EXPECT_EQ(ops::PROCLINE(1), 19);
  }
  Procs().setLine(16);
  EXPECT_EQ(ops::PROCNAME(0), "MAIN");
  EXPECT_EQ(ops::PROCLINE(0), 16);
  EXPECT_EQ(ops::PROCNAME(1), "");

  Procs().clear();
  Procs().setLine(17);
  EXPECT_EQ(ops::PROCLINE(0), 0);
  Procs().push("MAIN", "VESKARO");  // for the frame's pop
}

}  // namespace
}  // namespace vk
