// The alert box on a real terminal: the driver program runs in a tmux pane
// of 80 x 25 on a private tmux server; the test types keys and reads the
// pane. Every wait is bounded, and the tests skip when tmux is not there.
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vk {
namespace {

// Bounds every waitFor loop. With 50 ms between captures, that is about 200 pane captures before a
// wait reports failure.
constexpr auto kPatience = std::chrono::seconds(10);
// The box tests expect this message split at ';' into two centred lines, rows 10 and 11 of the
// pane.
const std::string kMessage = "Error DBFNTX/1001  Open error: zo.dbf;(DOS Error 2)";

// Makes a single-quoted sh word. Each embedded quote closes the word, adds an escaped quote and
// reopens it, so it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a shell command and returns what it printed.
std::string Run(const std::string& command) {
  // Only standard output is read. When popen fails, the result is an empty string, just as for a
  // command that printed nothing.
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  // pclose waits for the command to end; its exit status is not looked at.
  pclose(pipe);
  return output;
}

// `command -v` succeeds only when tmux is found on PATH, and system returns that status.
bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// Splits at line ends; a line of UTF-8 becomes a line of code points so
// that columns count cells.
std::vector<std::u32string> Rows(const std::string& text) {
  // Starts with one row, so empty text gives one empty row, and a trailing newline gives an extra
  // empty last row.
  std::vector<std::u32string> rows(1);
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    // The lead byte gives the sequence length. For example, 0xE2 is at least 0xE0 but below 0xF0,
    // so the length is 3.
    const size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // For a length of 3 the mask is 0x3F >> 2 = 0x0F, so 0xE2 contributes 0x2; each following byte
    // then adds its low 6 bits.
    char32_t cp = length == 1 ? b : b & (0x3F >> (length - 1));
    // A sequence cut short at the end of the text is built from the bytes that are there, and
    // nothing past the end is read.
    for (size_t k = 1; k < length && i + k < text.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    rows.back() += cp;
    i += length;
  }
  return rows;
}

// Keeps the raw bytes, escape sequences included, so the tests can search a row of `capture -e`
// output for exact colour sequences.
std::vector<std::string> RawLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// Pads the row with spaces up to col + n, so a row captured shorter than that still compares as
// blanks. A row past the end gives an empty string.
std::u32string Cells(const std::vector<std::u32string>& rows, size_t row, size_t col, size_t n) {
  if (row >= rows.size()) return {};
  std::u32string line = rows[row];
  line.resize(std::max(line.size(), col + n), U' ');
  return line.substr(col, n);
}

// Owns one temporary directory and one private tmux server whose single pane runs the driver
// script. The destructor kills the server and removes its files.
class TmuxPane {
 public:
  // Runs the driver with `driverArgs` after two lines of earlier output, and
  // reports afterwards whether the terminal modes came back unchanged.
  explicit TmuxPane(const std::vector<std::string>& driverArgs, const std::string& earlier =
                                                                    "printf 'before-1\\nbefore-2\\n'") {
    // mkdtemp fills in the X's in place, so the template must be a writable array. If it fails,
    // /tmp is used instead.
    char dir[] = "/tmp/vk-console-XXXXXX";
    dir_ = mkdtemp(dir) != nullptr ? dir : "/tmp";
    // The server's socket lives in the test's own directory and goes with it.
    socket_ = dir_ + "/tmux.sock";
    // Each argument is quoted separately, so a message with spaces or quotes reaches the driver as
    // one argument.
    std::string driver = Quoted(ALERT_DRIVER);
    for (const std::string& arg : driverArgs) driver += " " + Quoted(arg);
    // The script records the terminal modes before and after the driver and prints TTY-SAME or
    // TTY-CHANGED. The sleep keeps the pane alive, so it can still be captured after the driver
    // exits.
    std::ofstream(dir_ + "/run.sh") << earlier << "\n"
                                    << "a=$(stty -g)\n"
                                    << driver << "\n"
                                    << "b=$(stty -g)\n"
                                    << "[ \"$a\" = \"$b\" ] && echo TTY-SAME || echo TTY-CHANGED\n"
                                    << "sleep 60\n";
    // The 80 x 25 size fixes every row and column that the tests check, such as the box's rows 9
    // to 14.
    tmux("new-session -d -x 80 -y 25 " + Quoted("sh " + dir_ + "/run.sh"));
  }
  // Killing the server also ends the script's sleep. rmdir removes the directory only once it is
  // empty.
  ~TmuxPane() {
    tmux("kill-server");
    std::remove((dir_ + "/run.sh").c_str());
    std::remove(socket_.c_str());
    rmdir(dir_.c_str());
  }

  // Unsetting TMUX keeps an enclosing tmux session out of the way. LANG and -u make tmux treat the
  // pane as UTF-8, and -f /dev/null skips any user configuration.
  std::string tmux(const std::string& args) const {
    return Run("env -u TMUX LANG=C.UTF-8 tmux -u -S " + socket_ + " -f /dev/null " + args +
               " 2>/dev/null");
  }
  // With -e the capture includes the SGR colour sequences; without it the text is plain.
  std::string capture(bool escapes = false) const {
    return tmux(std::string("capture-pane -p ") + (escapes ? "-e " : "") + "-t 0");
  }
  // display -p prints the expanded format followed by a newline, so expected values end in "\n".
  std::string display(const std::string& format) const {
    return tmux("display -p -t 0 " + Quoted(format));
  }
  void keys(const std::vector<std::string>& names) const {
    // One tmux call per key, so the keys arrive in the listed order.
    for (const std::string& name : names) tmux("send-keys -t 0 " + name);
  }
  // -l sends the bytes themselves rather than key names; the tests use it for raw mouse sequences.
  void literal(const std::string& bytes) const { tmux("send-keys -t 0 -l " + Quoted(bytes)); }

  // Polls the pane until `done` holds; false when it never did in time.
  bool waitFor(const std::function<bool(const std::string&)>& done) const {
    // The steady clock keeps the deadline unaffected by changes to the wall clock.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      if (done(capture())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // True once this byte sequence appears anywhere in the pane.
  bool waitForBox() const {
    return waitFor([](const std::string& s) { return s.find("\xE2\x94\x8C") != std::string::npos; });
  }
  // The driver's result line, "" if it never came.
  std::string result() const {
    std::string line;
    waitFor([&line](const std::string& s) {
      const size_t at = s.find("result=");
      // Also waits for "TTY-" after the result, so the driver has exited and the mode comparison
      // has printed.
      if (at == std::string::npos || s.find("TTY-", at) == std::string::npos) return false;
      // The line runs up to the next newline, or to the end when there is none; the newline itself
      // is not included.
      line = s.substr(at, s.find('\n', at) - at);
      return true;
    });
    return line;
  }

 private:
  std::string socket_;
  std::string dir_;
};

// GTEST_SKIP in SetUp skips the test body when tmux is missing.
class AlertOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(AlertOnTerminal, BoxIsDrawnInPlaceInItsColoursAndTheTerminalIsLeftAsFound) {
  TmuxPane pane({kMessage, "Quit", "Retry", "Default"});
  ASSERT_TRUE(pane.waitForBox());
  const auto rows = Rows(pane.capture());
  // The box is 39 inner cells plus two borders, 41 wide, on rows 9 to 14. That places it centred:
  // (80 - 41) / 2 = 19 and (25 - 6) / 2 = 9, rounded down.
  EXPECT_EQ(Cells(rows, 9, 19, 41), U"┌" + std::u32string(39, U'─') + U"┐");
  EXPECT_EQ(Cells(rows, 10, 19, 41), U"│ Error DBFNTX/1001  Open error: zo.dbf │");
  EXPECT_EQ(Cells(rows, 11, 19, 41), U"│             (DOS Error 2)             │");
  EXPECT_EQ(Cells(rows, 12, 19, 41), U"│" + std::u32string(39, U' ') + U"│");
  EXPECT_EQ(Cells(rows, 13, 19, 41), U"│       Quit    Retry    Default        │");
  EXPECT_EQ(Cells(rows, 14, 19, 41), U"└" + std::u32string(39, U'─') + U"┘");
  EXPECT_EQ(Cells(rows, 8, 0, 80), std::u32string(80, U' '));
  EXPECT_EQ(Cells(rows, 15, 0, 80), std::u32string(80, U' '));
  // The earlier output is still on the top rows, so drawing the box did not clear the screen.
  EXPECT_EQ(Cells(rows, 0, 0, 8), U"before-1");
  EXPECT_EQ(Cells(rows, 1, 0, 8), U"before-2");

  // Bright white on red for the box, bright white on blue for " Quit ".
  const std::vector<std::string> coloured = RawLines(pane.capture(true));
  // Guards the indexing of coloured[13] below.
  ASSERT_GT(coloured.size(), 13u);
  EXPECT_NE(coloured[9].find("\x1b[97m\x1b[41m\xE2\x94\x8C"), std::string::npos);
  EXPECT_NE(coloured[13].find("\x1b[44m Quit \x1b[41m"), std::string::npos);
  // While the box is up, the cursor is hidden and mouse reporting is on.
  EXPECT_EQ(pane.display("#{cursor_flag} #{mouse_sgr_flag} #{mouse_standard_flag}"), "0 1 1\n");

  // Enter takes the highlighted option, the first one, so the result is 1.
  pane.keys({"Enter"});
  EXPECT_EQ(pane.result(), "result=1");
  const auto after = Rows(pane.capture());
  EXPECT_EQ(Cells(after, 0, 0, 8), U"before-1");
  EXPECT_EQ(Cells(after, 1, 0, 8), U"before-2");
  // The result prints right after the earlier output, so the cursor went back to where it was
  // before the box.
  EXPECT_EQ(Cells(after, 2, 0, 8), U"result=1");
  EXPECT_EQ(Cells(after, 3, 0, 8), U"TTY-SAME");
  for (size_t row = 9; row <= 14; ++row) EXPECT_EQ(Cells(after, row, 0, 80), std::u32string(80, U' '));
  // After the box, the cursor is visible again and mouse reporting is off.
  EXPECT_EQ(pane.display("#{cursor_flag} #{mouse_any_flag} #{mouse_sgr_flag}"), "1 0 0\n");
}

// A case may give key names, literal bytes or both; the keys are sent first.
struct KeyCase {
  const char* name;
  std::vector<std::string> keys;  // tmux key names
  std::string literal;            // or bytes typed as they are
  const char* result;
};

TEST_F(AlertOnTerminal, KeysAndClicksChoose) {
  // Mouse bytes are SGR reports of 1-based column;row, M for press and m for release. Column 35,
  // row 14 is cell 34 of row 13, the options row, 15 cells into the box: the blank just before
  // "Retry". Column 42 is a blank between Retry and Default.
  const std::vector<KeyCase> cases = {
      {"right right enter", {"Right", "Right", "Enter"}, "", "result=3"},
      {"left from the first wraps", {"Left", "Enter"}, "", "result=3"},
      {"right then left", {"Right", "Left", "Enter"}, "", "result=1"},
      {"tab wraps to the first", {"Tab", "Tab", "Tab", "Space"}, "", "result=1"},
      {"shift+tab", {"BTab", "Space"}, "", "result=3"},
      {"a letter", {"r"}, "", "result=2"},
      {"an upper-case letter", {"D"}, "", "result=3"},
      {"esc alone", {"Escape"}, "", "result=0"},
      {"click on the blank before Retry", {}, "\x1b[<0;35;14M\x1b[<0;35;14m", "result=2"},
      {"click between options, then enter", {}, "\x1b[<0;42;14M\x1b[<0;42;14m\r", "result=1"},
  };
  // Each case gets a fresh pane and server, so no state carries over between cases.
  for (const KeyCase& c : cases) {
    TmuxPane pane({kMessage, "Quit", "Retry", "Default"});
    ASSERT_TRUE(pane.waitForBox()) << c.name;
    pane.keys(c.keys);
    if (!c.literal.empty()) pane.literal(c.literal);
    EXPECT_EQ(pane.result(), c.result) << c.name;
    EXPECT_NE(pane.capture().find("TTY-SAME"), std::string::npos) << c.name;
  }
}

TEST_F(AlertOnTerminal, WaitingTimeTakesTheHighlightedOption) {
  // No key is ever sent. With -w 1, the test expects the first, highlighted option.
  TmuxPane pane({"-w", "1", "Nobody answers", "Yes", "No"});
  EXPECT_EQ(pane.result(), "result=1");
}

TEST_F(AlertOnTerminal, NoAlertSwitchShowsNothing) {
  TmuxPane pane({"//NOALERT", kMessage, "Quit"});
  EXPECT_EQ(pane.result(), "result=NIL");
  EXPECT_EQ(pane.capture().find("\xE2\x94"), std::string::npos);
}

TEST_F(AlertOnTerminal, NomouseLeavesMouseReportingOff) {
  TmuxPane pane({"//NOMOUSE", kMessage, "Quit"});
  ASSERT_TRUE(pane.waitForBox());
  EXPECT_EQ(pane.display("#{mouse_any_flag}"), "0\n");
  pane.keys({"Enter"});
  EXPECT_EQ(pane.result(), "result=1");
}

TEST_F(AlertOnTerminal, ScrollingMovesTheUsersLinesUpInsteadOfErasingThem) {
  // Thirty lines overflow the 25 rows. The expected pane has line-8 at row 0 through line-30 at
  // row 22, a blank row 23 and the message on row 24.
  TmuxPane pane({"-q", "hello", "msg"}, "i=1; while [ $i -le 30 ]; do echo line-$i; i=$((i+1)); done");
  ASSERT_TRUE(pane.waitForBox());
  const auto rows = Rows(pane.capture());
  EXPECT_EQ(Cells(rows, 0, 0, 7), U"line-8 ");
  EXPECT_EQ(Cells(rows, 22, 0, 7), U"line-30");
  EXPECT_EQ(Cells(rows, 23, 0, 7), std::u32string(7, U' '));
  EXPECT_EQ(Cells(rows, 24, 0, 5), U"hello");
  pane.keys({"Enter"});
  EXPECT_EQ(pane.result(), "result=1");
  // -S -40 starts the capture 40 lines back in the history, where line-1 must still be.
  EXPECT_NE(pane.tmux("capture-pane -p -S -40 -t 0").find("line-1\n"), std::string::npos);
}

}  // namespace
}  // namespace vk
