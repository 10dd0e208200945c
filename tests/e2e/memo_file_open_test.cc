// A memo file the run cannot use as its own: held by another program, or the
// table file itself under a second name. Each is the memo layer's open error
// naming zo.dbt, shown to the user (never the quiet answer to a table in
// use), and neither file changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "testing/crlf_lines.h"
#include "testing/dbf_builder.h"
#include "testing/foreign_lock.h"
#include "testing/temp_dir.h"
#include "tests/e2e/run_tool.h"
#include "tests/e2e/tmux_tool.h"
#include "tests/reliability/memo_text.h"

namespace vk {
namespace {

constexpr const char* kOpenMessage = "Error DBFNTX/1001  Open error: zo.dbt";

// A memo table of one record whose KOMU and TRASA name texts of zo.dbt.
std::string MemoTable() {
  return DbfBuilder("KOMU M 10, AUTO M 10, TRASA M 10")
      .version(0x83)
      .record({MemoBlock(1), MemoBlock(0), MemoBlock(2)})
      .bytes();
}

std::string MemoFile() {
  DbtBuilder memo;
  (void)memo.add("first text");
  (void)memo.add("second text");
  return memo.bytes();
}

// What the memo name stands for in one case; whatever keeps it so lives on.
using Planting = std::function<std::shared_ptr<void>(const TempDir&)>;

std::shared_ptr<void> Nothing() { return nullptr; }

void Link(const TempDir& dir, const std::string& target) {
  std::filesystem::create_symlink(target, dir.at("zo.dbt"));
}

struct MemoCase {
  const char* what;
  Planting plant;
};

// zo.dbf is written first; each planting makes zo.dbt what the case says.
const MemoCase kHeld[] = {
    {"held whole by another program's lock",
     [](const TempDir& dir) -> std::shared_ptr<void> {
       WriteFileBytes(dir.at("zo.dbt"), MemoFile());
       auto lock = std::make_shared<ForeignLock>(dir.at("zo.dbt"), ForeignLock::Kind::Exclusive);
       EXPECT_TRUE(lock->held());
       return lock;
     }},
    {"a hard link to zo.dbf",
     [](const TempDir& dir) {
       std::filesystem::create_hard_link(dir.at("zo.dbf"), dir.at("zo.dbt"));
       return Nothing();
     }},
    {"a symbolic link to zo.dbf",
     [](const TempDir& dir) {
       Link(dir, "zo.dbf");
       return Nothing();
     }},
};

// Without a terminal the open error is shown on standard error and ends the
// run; the table is not changed.
void ExpectOpenErrorShown(const MemoCase& c) {
  SCOPED_TRACE(c.what);
  TempDir dir;
  WriteFileBytes(dir.at("zo.dbf"), MemoTable());
  const std::shared_ptr<void> kept = c.plant(dir);

  const e2e::ToolRun run = e2e::RunTool(dir.path());

  EXPECT_EQ(run.exitCode, 1);
  const auto lines = CrLfLines(run.err);
  EXPECT_NE(std::find(lines.begin(), lines.end(), kOpenMessage), lines.end())
      << "the open error, without a system code, on its own line:\n" << run.err;
  const std::string log = dir.readFile("error.log");
  EXPECT_NE(log.find("\r\nDescription .....: Open error\r\nOperation .......: \r\n"
                     "Arguments .......: \r\nInvolved File ...: zo.dbt\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(dir.readFile("zo.dbf"), MemoTable());
}

TEST(MemoFileOpen, AMemoFileInUseIsTheOpenErrorNotTheQuietAnswer) {
  for (const MemoCase& c : kHeld) ExpectOpenErrorShown(c);
}

TEST(MemoFileOpen, TheHeldMemoFileOffersQuitRetryAndDefault) {
  if (!e2e::TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  WriteFileBytes(dir.at("zo.dbf"), MemoTable());
  WriteFileBytes(dir.at("zo.dbt"), MemoFile());
  std::optional<ForeignLock> lock(std::in_place, dir.at("zo.dbt"), ForeignLock::Kind::Exclusive);
  ASSERT_TRUE(lock->held());

  e2e::TmuxTool tool(dir);
  const std::optional<e2e::TmuxScreen> box = tool.waitForText(kOpenMessage);
  ASSERT_TRUE(box) << "no open error box";
  const int options = e2e::TmuxTool::RowWith(*box, " Quit ");
  ASSERT_GE(options, 0);
  const std::string& row = (*box)[static_cast<std::size_t>(options)];
  EXPECT_NE(row.find(" Retry "), std::string::npos) << row;
  EXPECT_NE(row.find(" Default "), std::string::npos) << row;

  // Once the other program lets go, Retry goes on with the run.
  lock.reset();
  tool.keys("r");
  EXPECT_EQ(tool.waitForExit(), 0);
  const std::string table = dir.readFile("zo.dbf");
  const std::string memo = dir.readFile("zo.dbt");
  const std::string_view record = std::string_view(table).substr(table.size() - 32, 31);
  EXPECT_EQ(MemoText(memo, record.substr(1, 10)), "second text");
  EXPECT_EQ(MemoText(memo, record.substr(21, 10)), "first text");
}

}  // namespace
}  // namespace vk
