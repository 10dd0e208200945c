// The tool on a terminal that never answers the cursor position request, as
// under `script` or on some serial consoles, and on one too small to show
// anything: the test holds the master side of a pseudo-terminal of a given
// size, gives the slave side to the tool as its controlling terminal, records
// every byte the tool writes there, and never answers nor types.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>

#include "testing/address_sanitizer.h"
#include "testing/dbf_builder.h"
#include "testing/temp_dir.h"
#include "tests/e2e/run_tool.h"

namespace vk {
namespace {

// Generous: only a broken run comes near it.
constexpr auto kPatience = std::chrono::seconds(20);

struct TerminalRun {
  int exitCode = -1;
  std::string written;  // everything the tool wrote to its terminal
};

struct Pty {
  unsigned short rows = 25;
  unsigned short cols = 80;
  rlim_t addressSpaceLimit = RLIM_INFINITY;  // the tool's
};

// Runs the tool in `directory` in a session of its own whose controlling
// terminal (and standard streams) is a fresh pseudo-terminal.
TerminalRun RunOnSilentTerminal(const std::string& directory, const Pty& pty = {}) {
  TerminalRun run;
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
  const std::string slaveName = ptsname(master);
  winsize size{};
  size.ws_row = pty.rows;
  size.ws_col = pty.cols;
  ioctl(master, TIOCSWINSZ, &size);

  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int slave = open(slaveName.c_str(), O_RDWR);
    if (slave < 0 || ioctl(slave, TIOCSCTTY, 0) != 0 || chdir(directory.c_str()) != 0) _exit(126);
    for (int stream = 0; stream < 3; ++stream) dup2(slave, stream);
    const rlimit limit{pty.addressSpaceLimit, pty.addressSpaceLimit};
    setrlimit(RLIMIT_AS, &limit);
    execl(e2e::ToolPath().c_str(), e2e::ToolPath().c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The slave side reports an error on read once the tool and its streams are gone.
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    run.written.append(buffer, static_cast<size_t>(n));
  }
  int status = 0;
  if (std::chrono::steady_clock::now() >= deadline) kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  close(master);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

// Printable: escape sequences shown with "ESC".
std::string Shown(const std::string& bytes) {
  std::string shown;
  for (char c : bytes) shown += c == '\x1b' ? std::string("ESC") : std::string(1, c);
  return shown;
}

TEST(SilentTerminal, ACleanRunWritesNoCursorMotion) {
  TempDir dir;
  DbfBuilder("KOMU C 3, AUTO C 3, TRASA C 3").record({"a", "b", "c"}).writeTo(dir.at("zo.dbf"));
  const TerminalRun run = RunOnSilentTerminal(dir.path().string());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.written.find("\x1b[6n"), std::string::npos) << "the cursor was never asked for";
  // No cursor addressing, no relative move, and no line feed: a clean run
  // prints nothing.
  const std::regex motion("\x1b\\[[0-9;]*[ABCDEFGHdf]");
  EXPECT_FALSE(std::regex_search(run.written, motion)) << Shown(run.written);
  EXPECT_EQ(run.written.find('\n'), std::string::npos) << Shown(run.written);
  EXPECT_EQ(dir.readFile("zo.dbf"),
            DbfBuilder("KOMU C 3, AUTO C 3, TRASA C 3").record({"c", "", "a"}).bytes());
}

// Nobody could answer a box there: the handler's lines go to standard error
// as without a terminal, and the run ends without waiting for a key.
TEST(SilentTerminal, ATerminalTooSmallForTheBoxIsNoScreen) {
  struct SizeCase {
    const char* name;
    unsigned short rows;
    unsigned short cols;
  };
  const SizeCase cases[] = {
      {"unsized", 0, 0}, {"no rows", 0, 80}, {"no columns", 25, 0},
      {"one column", 25, 1}, {"one row", 1, 80},
  };
  for (const SizeCase& c : cases) {
    TempDir dir;  // no zo.dbf: the open fails
    const TerminalRun run = RunOnSilentTerminal(dir.path().string(), {c.rows, c.cols});
    EXPECT_EQ(run.exitCode, 1) << c.name << ": " << Shown(run.written);
    EXPECT_NE(run.written.find("Error DBFNTX/1001  Open error: zo.dbf (DOS Error 2)"),
              std::string::npos)
        << c.name << ": " << Shown(run.written);
    EXPECT_EQ(run.written.find("\xE2\x94\x8C"), std::string::npos) << c.name << ": a box was drawn";
    EXPECT_NE(dir.readFile("error.log"), "") << c.name;
  }
}

// A terminal may claim any size up to 65535 x 65535; a clean run takes no
// more memory for it than on an ordinary terminal.
TEST(SilentTerminal, AHugeClaimedSizeRunsInTheMemoryOfAnOrdinaryOne) {
  if (kAddressSanitizer) GTEST_SKIP() << "an address-space limit cannot apply under ASan";
  constexpr rlim_t kLimit = 64 * 1024 * 1024;  // an 80 x 25 run needs well under half of it
  for (const Pty& pty : {Pty{40000, 40000, kLimit}, Pty{65534, 65535, kLimit}}) {
    SCOPED_TRACE(std::to_string(pty.rows) + " x " + std::to_string(pty.cols));
    TempDir dir;
    DbfBuilder("KOMU C 3, AUTO C 3, TRASA C 3").record({"a", "b", "c"}).writeTo(dir.at("zo.dbf"));
    const TerminalRun run = RunOnSilentTerminal(dir.path().string(), pty);
    EXPECT_EQ(run.exitCode, 0) << Shown(run.written);
    EXPECT_EQ(dir.readFile("zo.dbf"),
              DbfBuilder("KOMU C 3, AUTO C 3, TRASA C 3").record({"c", "", "a"}).bytes());
  }
}

}  // namespace
}  // namespace vk
