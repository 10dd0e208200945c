// Where error.log goes: only into a regular file of that name in the working
// directory, which the run may share with other users. Every run here fails
// on a missing table without a terminal, so it ends through Quit and writes
// (or tries to write) its report.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testing/temp_dir.h"
#include "tests/e2e/io_fault_environment.h"
#include "tests/e2e/missing_table_lines.h"
#include "tests/e2e/tool_process.h"

namespace vk {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kHangGuardSeconds = 120;
constexpr uid_t kOtherUser = 65534;  // nobody

const std::string kLinkRefused =
    "error.log not written: The name of the file cannot be resolved by the system. "
    "(DOS Error 1921)";
const std::string kNotAFile = "error.log not written: Access is denied. (DOS Error 5)";

// A link planted by another user where one can: the case of a shared
// directory, in which every user may add names.
void PlantLink(const std::string& target, const std::string& link, bool byAnotherUser) {
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  if (byAnotherUser && geteuid() == 0) {
    ASSERT_EQ(lchown(link.c_str(), kOtherUser, kOtherUser), 0);
  }
}

// The report is not written, the user is told why after the lines Quit
// prints, and the run ends as any Quit does; nothing is written elsewhere.
TEST(ErrorLogFileRunTest, ALinkOrASpecialFileUnderTheNameIsNotUsed) {
  enum class Planted { LinkToFile, DanglingLink, LinkToDevice, Fifo };
  struct Case {
    const char* what;
    Planted planted;
    bool sharedDirectory;  // mode 1777, the link by another user
    const std::string& said;
  };
  const Case cases[] = {
      {"a link to a file elsewhere", Planted::LinkToFile, false, kLinkRefused},
      {"a link to a file elsewhere, in a shared directory", Planted::LinkToFile, true,
       kLinkRefused},
      {"a dangling link", Planted::DanglingLink, false, kLinkRefused},
      {"a dangling link, in a shared directory", Planted::DanglingLink, true, kLinkRefused},
      {"a link to a device", Planted::LinkToDevice, false, kLinkRefused},
      {"a FIFO", Planted::Fifo, false, kNotAFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir outside;
    outside.writeFile("victim", "someone else's file");
    TempDir dir;
    if (c.sharedDirectory) fs::permissions(dir.path(), static_cast<fs::perms>(01777));
    const std::string log = dir.at("error.log");
    switch (c.planted) {
      case Planted::LinkToFile:
        PlantLink(outside.at("victim"), log, c.sharedDirectory);
        break;
      case Planted::DanglingLink:
        PlantLink(outside.at("made"), log, c.sharedDirectory);
        break;
      case Planted::LinkToDevice:
        PlantLink("/dev/null", log, c.sharedDirectory);
        break;
      case Planted::Fifo:
        ASSERT_EQ(mkfifo(log.c_str(), 0666), 0);
        break;
    }
    ToolOptions options;
    options.hangGuardSeconds = kHangGuardSeconds;
    const e2e::ToolRun run = ToolProcess(dir.path(), options).wait();

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, e2e::kMissingTableChain + "\r\n" + c.said + "\r\n");
    EXPECT_EQ(outside.readFile("victim"), "someone else's file");
    EXPECT_FALSE(fs::exists(outside.at("made")));
    const fs::file_type kept = c.planted == Planted::Fifo ? fs::file_type::fifo
                                                          : fs::file_type::symlink;
    EXPECT_EQ(fs::symlink_status(log).type(), kept);
  }
}

// A disk too full for any of the report: an empty error.log would pass for a
// report with nothing in it, so a log file the run made is taken away again.
// One that was there before is not the run's to remove and stays, emptied.
TEST(ErrorLogFileRunTest, ALogThatCouldNotBeWrittenIsNotLeftEmpty) {
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed ? "error.log was there" : "no error.log before");
    TempDir dir;
    if (existed) dir.writeFile("error.log", "the last report");
    ToolOptions options;
    options.environment = IoFaultEnvironment(VK_IO_FAULT_SHIM, "VK_FAIL_WRITE", "error.log");
    const e2e::ToolRun run = ToolProcess(dir.path(), options).wait();

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, e2e::kMissingTableChain +
                           "\r\nerror.log not written: There is not enough space on the disk. "
                           "(DOS Error 112)\r\n");
    EXPECT_EQ(fs::exists(dir.at("error.log")), existed);
    if (existed) {
      EXPECT_EQ(dir.readFile("error.log"), "");
    }
  }
}

}  // namespace
}  // namespace vk
