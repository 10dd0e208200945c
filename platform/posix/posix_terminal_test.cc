// The POSIX terminal against a pseudo-terminal that the test holds the
// other end of, standing in for the user's terminal.
#include "platform/posix/posix_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace vk::platform {
namespace {

// Lets escape sequences join adjacent string literals in the expected output.
#define ESC "\x1b"

// Atomic because the break hook runs inside a signal handler. The test records how many breaks
// arrived and the last status passed.
std::atomic<int> gBreaks{0};
std::atomic<int> gLastStatus{0};
void CountBreak(int exitStatus) {
  ++gBreaks;
  gLastStatus = exitStatus;
}

// The test holds the master end, and PosixTerminal opens the slave by name, as if it were the
// user's terminal.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
      // ptsname returns a shared buffer, so the name is copied into a string at once.
      slaveName_ = ptsname(master_);
      // Holding the slave open keeps the pair alive between the terminal's opens.
      slave_ = ::open(slaveName_.c_str(), O_RDWR | O_NOCTTY);
    }
  }
  ~PseudoTerminal() {
    if (slave_ >= 0) ::close(slave_);
    closeMaster();
  }
  // True only when every step of the setup succeeded.
  bool ok() const { return slave_ >= 0; }
  const std::string& name() const { return slaveName_; }
  termios modes() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }
  void setModes(const termios& modes) { tcsetattr(slave_, TCSANOW, &modes); }
  // Bytes written to the master arrive as input on the slave, as if typed.
  void type(const std::string& bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  // Everything the terminal sent, as far as it came within a short time.
  std::string output() {
    std::string bytes;
    pollfd p{master_, POLLIN, 0};
    // Reading stops after 100 ms with no data, so an empty result means nothing was sent within
    // that window.
    while (::poll(&p, 1, 100) > 0) {
      char buffer[512];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
  }
  // Closing the master hangs up the terminal, and the slave's reads then end.
  void closeMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slaveName_;
};

class PosixTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pty_.ok()) GTEST_SKIP() << "no pseudo-terminals here";
  }
  PseudoTerminal pty_;
};

TEST_F(PosixTerminalTest, RawModeWithMouseAndEverythingRestored) {
  const termios before = pty_.modes();
  PosixTerminal terminal(pty_.name());
  ASSERT_TRUE(terminal.start(true, nullptr));
  const termios raw = pty_.modes();
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
  // With mouse on, start() flushes the reporting sequences at once.
  EXPECT_EQ(pty_.output(), ESC "[?1000h" ESC "[?1006h");

  terminal.showCursor(false);
  terminal.present();
  // Drains the hide-cursor bytes so the next check sees only what restore() writes.
  pty_.output();
  terminal.restore();
  // The cursor is shown again only because it was hidden earlier.
  EXPECT_EQ(pty_.output(), ESC "[?1006l" ESC "[?1000l" ESC "[?25h");
  const termios after = pty_.modes();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

// While the tool was stopped a shell had the terminal and set its own modes.
TEST_F(PosixTerminalTest, AContinueSetsTheToolsModesAgainAndIsReportedOnce) {
  PosixTerminal terminal(pty_.name());
  ASSERT_TRUE(terminal.start(true, nullptr));
  terminal.showCursor(false);
  terminal.present();
  pty_.output();
  termios cooked = pty_.modes();
  cooked.c_lflag |= ECHO | ICANON;
  pty_.setModes(cooked);
  // The handler only sets a flag, and the next readEvent acts on it.
  raise(SIGCONT);
  EXPECT_EQ(terminal.readEvent(0).kind, InputKind::Resumed);
  EXPECT_EQ(pty_.modes().c_lflag & (ECHO | ICANON), 0u);
  // The resume sends mouse reporting and the hidden cursor again, since the shell may have changed
  // them.
  EXPECT_EQ(pty_.output(), ESC "[?1000h" ESC "[?1006h" ESC "[?25l");
  // The flag was cleared, so the resumption is reported once.
  EXPECT_EQ(terminal.readEvent(0).kind, InputKind::None);
  terminal.restore();
}

TEST_F(PosixTerminalTest, WithoutMouseNothingIsWrittenAtStart) {
  PosixTerminal terminal(pty_.name());
  ASSERT_TRUE(terminal.start(false, nullptr));
  EXPECT_EQ(pty_.output(), "");
  terminal.restore();
}

TEST_F(PosixTerminalTest, KeysAndTheLoneEscape) {
  PosixTerminal terminal(pty_.name());
  ASSERT_TRUE(terminal.start(false, nullptr));
  // Types a letter, an arrow sequence, Ctrl+C (byte 3, not a signal because ISIG is off) and a
  // lone ESC.
  pty_.type("a" ESC "[A" "\x03" ESC);
  std::vector<int> keys;
  for (int i = 0; i < 4; ++i) keys.push_back(terminal.readEvent(1000).key);
  // The trailing ESC becomes key 27 only after the short escape delay passes with nothing
  // following it.
  EXPECT_EQ(keys, (std::vector<int>{'a', 5, 3, 27}));
  EXPECT_EQ(terminal.readEvent(0).kind, InputKind::None);
  terminal.restore();
}

TEST_F(PosixTerminalTest, CursorReportLeavesTypedKeysForInput) {
  PosixTerminal terminal(pty_.name());
  ASSERT_TRUE(terminal.start(false, nullptr));
  // The typed key comes before the report, and cursorPosition must take only the report.
  pty_.type("k" ESC "[3;7R");
  const auto position = terminal.cursorPosition();
  EXPECT_EQ(pty_.output(), ESC "[6n");
  ASSERT_TRUE(position.has_value());
  // The report is 1-based (3;7), and the position is 0-based (2,6).
  EXPECT_EQ(position->row, 2);
  EXPECT_EQ(position->col, 6);
  EXPECT_EQ(terminal.readEvent(0).key, 'k');
  terminal.restore();
}

TEST_F(PosixTerminalTest, NoCursorReportInTimeIsNoPosition) {
  PosixTerminal terminal(pty_.name());
  ASSERT_TRUE(terminal.start(false, nullptr));
  // Nothing answers, so the call gives up after its report timeout.
  EXPECT_FALSE(terminal.cursorPosition().has_value());
  terminal.restore();
}

TEST_F(PosixTerminalTest, DrawingLeavesTheCursorWhereItWasPut) {
  PosixTerminal terminal(pty_.name());
  ASSERT_TRUE(terminal.start(false, nullptr));
  terminal.setCursor(4, 0);
  const std::vector<Cell> cells = {{0xC4, 0x1F}, {'!', 0x1F}};
  terminal.writeCells(1, 2, cells);
  terminal.present();
  // setCursor(4,0) emits ESC[5;1H and the cells go to ESC[2;3H. Because writeCells disturbed the
  // cursor, present() moves back to 5;1 before resetting colours.
  EXPECT_EQ(pty_.output(), ESC "[5;1H" ESC "[2;3H" ESC "[0;97;44m" "─!" ESC "[5;1H" ESC "[0m");
  terminal.restore();
}

TEST_F(PosixTerminalTest, HangUpClosesTheInput) {
  PosixTerminal terminal(pty_.name());
  ASSERT_TRUE(terminal.start(false, nullptr));
  EXPECT_TRUE(terminal.inputOpen());
  pty_.closeMaster();
  // The read after the hang-up returns nothing and marks the input closed.
  EXPECT_EQ(terminal.readEvent(1000).kind, InputKind::None);
  EXPECT_FALSE(terminal.inputOpen());
  terminal.restore();
}

TEST_F(PosixTerminalTest, TerminatingSignalsAreBreaksWhileStarted) {
  struct Case {
    int signal;
    int exitStatus;
  };
  // Each status is 128 plus the signal number, so SIGINT (2) gives 130.
  const Case cases[] = {{SIGHUP, 129}, {SIGINT, 130}, {SIGQUIT, 131}, {SIGTERM, 143}};
  gBreaks = 0;
  PosixTerminal terminal(pty_.name());
  ASSERT_TRUE(terminal.start(false, CountBreak));
  for (const Case& c : cases) {
    // In a single thread, raise runs the handler before it returns, so the status can be checked
    // right away.
    raise(c.signal);
    EXPECT_EQ(gLastStatus.load(), c.exitStatus) << strsignal(c.signal);
  }
  EXPECT_EQ(gBreaks.load(), 4);
  terminal.restore();
  for (const Case& c : cases) {
    struct sigaction current{};
    sigaction(c.signal, nullptr, &current);
    // restore() puts back the actions saved at start, which here were the defaults.
    EXPECT_EQ(current.sa_handler, SIG_DFL) << strsignal(c.signal);
  }
}

TEST(PosixTerminalWithoutDevice, IsAnEmptyScreenThatNeverWaits) {
  // The open fails, so every call answers as if no terminal existed.
  PosixTerminal terminal("/nonexistent/tty");
  EXPECT_FALSE(terminal.start(true, nullptr));
  EXPECT_EQ(terminal.size().rows, 0);
  EXPECT_EQ(terminal.size().cols, 0);
  EXPECT_FALSE(terminal.inputOpen());
  EXPECT_FALSE(terminal.cursorPosition().has_value());
  // A wait of an hour returns at once: there is no one to press a key.
  EXPECT_EQ(terminal.readEvent(3'600'000).kind, InputKind::None);
  terminal.restore();
}

}  // namespace
}  // namespace vk::platform
