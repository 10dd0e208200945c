/*
 * Drives the tool inside a detached tmux server on a private socket, in an 80 x 25 pane started in
 * the table's directory. A generated shell script records the terminal modes before and after the
 * run, the tool's process id and its exit status into files of a control directory, then sleeps so
 * the pane stays for inspection. Tests read the pane with screen and cursor, type with keys and
 * namedKey, and wait on the control files through waitForLine. Each wait polls every 50 ms for up
 * to 20 seconds. The destructor kills the server.
 */
#include "tests/e2e/tmux_tool.h"

#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "tests/e2e/run_tool.h"

namespace vk::e2e {
namespace {

// Generous: only a broken run comes near it.
constexpr auto kPatience = std::chrono::seconds(20);

// Runs the command through the shell and returns all it wrote to standard output; a command that
// cannot be started gives an empty string.
std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

// A script line that writes the command's output to the file at `path`,
// which appears only once it is whole.
std::string Recorded(const std::string& command, const std::string& path) {
  // For "modes.before" the listing goes to "modes.before.part" and is then renamed, so a reader
  // never sees half of it.
  return command + " > " + path + ".part && mv " + path + ".part " + path + "\n";
}

}  // namespace

// tmux is taken as present when "tmux -V" exits with status zero.
bool TmuxPresent() { return std::system("tmux -V > /dev/null 2>&1") == 0; }

// The tool is exec'd by a shell that first notes its process id, so that it
// can be signalled.
TmuxTool::TmuxTool(const TempDir& dir, const std::vector<std::string>& args,
                   const std::string& prefix)
    : socket_(control_.at("tmux.sock")) {
  // The prefix, such as "prlimit --as=33554432", wraps the tool; arguments are joined with single
  // spaces and no quoting, so each must be one shell word.
  std::string tool = prefix + " " + ToolPath().string();
  for (const std::string& arg : args) tool += " " + arg;
  // Without the status bar all 25 rows of the pane belong to the tool.
  control_.writeFile("tmux.conf", "set -g status off\n");
  // The inner shell writes its own id and then execs the tool, so the recorded id is the tool's;
  // "echo $?" then records its exit status, and the final sleep keeps the pane alive for capture.
  control_.writeFile("run.sh", Recorded("stty -a", control_.at("modes.before")) +
                                   "sh -c 'echo $$ > " + control_.at("pid") + "; exec " +
                                   tool + "'\n" + "echo $? > " + control_.at("status") + "\n" +
                                   Recorded("stty -a", control_.at("modes.after")) +
                                   "exec sleep 600\n");
  tmux("-f " + control_.at("tmux.conf") + " new-session -d -x 80 -y 25 -c " +
       dir.path().string() + " 'sh " + control_.at("run.sh") + "'");
}

TmuxTool::~TmuxTool() { tmux("kill-server"); }

// Rows are split at newlines; resize pads to 25 empty rows, so rows 0 to 24 can always be indexed,
// and a blank screen equals TmuxScreen(25).
TmuxScreen TmuxTool::screen() const {
  TmuxScreen rows;
  const std::string text = tmux("capture-pane -p");
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    rows.push_back(text.substr(start, end - start));
  }
  rows.resize(25);
  return rows;
}

TmuxCursor TmuxTool::cursor() const {
  TmuxCursor at;
  // tmux prints the column first, then the row.
  std::istringstream(tmux("display -p -t 0 '#{cursor_x} #{cursor_y}'")) >> at.col >> at.row;
  return at;
}

std::optional<TmuxScreen> TmuxTool::waitForText(const std::string& text) const {
  return waitFor([&](const TmuxScreen& s) { return RowWith(s, text) >= 0; });
}

// Returns the very snapshot that satisfied `ready`, so the caller checks the screen it waited for.
std::optional<TmuxScreen> TmuxTool::waitFor(
    const std::function<bool(const TmuxScreen&)>& ready) const {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    TmuxScreen now = screen();
    if (ready(now)) return now;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

// -l sends the text as typed characters, not key names; it sits in single quotes, so it must
// contain none.
void TmuxTool::keys(const std::string& literal) { tmux("send-keys -l -t 0 '" + literal + "'"); }

void TmuxTool::namedKey(const std::string& name) { tmux("send-keys -t 0 '" + name + "'"); }

// Waits for the pid file first; without it after 20 seconds nothing is sent.
void TmuxTool::signal(int number) const {
  if (const std::optional<std::string> pid = waitForLine("pid")) {
    kill(static_cast<pid_t>(std::stol(*pid)), number);
  }
}

bool TmuxTool::waitUntilStopped() const {
  const std::optional<std::string> pid = waitForLine("pid");
  if (!pid) return false;
  const std::string stat = "/proc/" + std::to_string(std::stol(*pid)) + "/stat";
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    // The state follows the parenthesised command name.
    const std::string fields = Output("cat " + stat + " 2>/dev/null");
    // The last ") " is searched because the command name itself may hold spaces or parentheses;
    // state "T" means stopped.
    const size_t name = fields.rfind(") ");
    if (name != std::string::npos && fields.compare(name + 2, 1, "T") == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void TmuxTool::onTerminal(const std::string& command) const {
  // The pane's device path arrives with a trailing newline, stripped before it becomes all three
  // streams of the command.
  std::string tty = tmux("display -p -t 0 '#{pane_tty}'");
  while (!tty.empty() && tty.back() == '\n') tty.pop_back();
  if (tty.empty()) return;
  (void)std::system(("(" + command + ") < " + tty + " > " + tty + " 2>&1").c_str());
}

// A status file of "0\n" gives 0; no status within 20 seconds gives no value.
std::optional<int> TmuxTool::waitForExit() const {
  const std::optional<std::string> status = waitForLine("status");
  if (!status) return std::nullopt;
  return std::stoi(*status);
}

std::string TmuxTool::modesBefore() const { return waitForLine("modes.before").value_or(""); }
std::string TmuxTool::modesAfter() const { return waitForLine("modes.after").value_or(""); }

std::optional<std::string> TmuxTool::waitForLine(const std::string& name) const {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string text = control_.readFile(name);
    // Only a file ending in a newline counts, so an empty or unfinished write keeps the wait
    // going.
    if (!text.empty() && text.back() == '\n') return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

// Rows are padded to kColumns so a line wrapped over rows joins back: a 100-character line on rows
// 5 and 6 becomes 80 + 20 characters, the second row padded to 80, with the line at positions 0 to
// 99.
std::string TmuxTool::TextFrom(const TmuxScreen& screen, int first) {
  std::string text;
  for (std::size_t row = static_cast<std::size_t>(first); row < screen.size(); ++row) {
    std::string padded = screen[row];
    padded.resize(std::max(kColumns, padded.size()), ' ');
    text += padded;
  }
  return text;
}

// Gives the first row containing the text, or -1 if none does.
int TmuxTool::RowWith(const TmuxScreen& screen, const std::string& text) {
  for (size_t row = 0; row < screen.size(); ++row) {
    if (screen[row].find(text) != std::string::npos) return static_cast<int>(row);
  }
  return -1;
}

// Each call goes through the private socket, never another tmux server; errors are discarded, so a
// failure shows as empty output.
std::string TmuxTool::tmux(const std::string& arguments) const {
  return Output("tmux -S " + socket_ + " " + arguments + " 2>/dev/null");
}

}  // namespace vk::e2e
