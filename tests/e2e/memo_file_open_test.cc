// A memo file the run cannot use as its own: held by another program, the
// table file itself under a second name, or no regular file at all. Each is
// the memo layer's open error naming zo.dbt, shown to the user (never the
// quiet answer to a table in use), and neither file changes.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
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

// A bound socket leaves its name in the directory as long as it is open.
std::shared_ptr<void> BoundSocket(const TempDir& dir) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = dir.at("zo.dbt");
  if (fd < 0 || path.size() >= sizeof address.sun_path) return nullptr;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  return std::shared_ptr<void>(nullptr, [fd](void*) { close(fd); });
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

const MemoCase kNotRegular[] = {
    {"a link to /dev/null", [](const TempDir& dir) { Link(dir, "/dev/null"); return Nothing(); }},
    {"a link to /dev/zero", [](const TempDir& dir) { Link(dir, "/dev/zero"); return Nothing(); }},
    {"a link to /dev/full", [](const TempDir& dir) { Link(dir, "/dev/full"); return Nothing(); }},
    {"a FIFO",
     [](const TempDir& dir) {
       EXPECT_EQ(mkfifo(dir.at("zo.dbt").c_str(), 0600), 0);
       return Nothing();
     }},
    {"a directory", [](const TempDir& dir) { dir.makeDir("zo.dbt"); return Nothing(); }},
    {"a socket", BoundSocket},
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

TEST(MemoFileOpen, AMemoFileThatIsNoRegularFileIsTheOpenError) {
  for (const MemoCase& c : kNotRegular) ExpectOpenErrorShown(c);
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
