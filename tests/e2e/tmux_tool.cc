#include "tests/e2e/tmux_tool.h"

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

}  // namespace

bool TmuxPresent() { return std::system("tmux -V > /dev/null 2>&1") == 0; }

TmuxTool::TmuxTool(const TempDir& dir, const std::vector<std::string>& args,
                   const std::string& prefix)
    : socket_(control_.at("tmux.sock")) {
  control_.writeFile("tmux.conf", "set -g status off\n");
  std::string tool = prefix + " " + ToolPath().string();
  for (const std::string& arg : args) tool += " " + arg;
  const std::string command =
      tool + "; echo \\$? > " + control_.at("status") + "; exec sleep 600";
  tmux("-f " + control_.at("tmux.conf") + " new-session -d -x 80 -y 25 -c " +
       dir.path().string() + " \"sh -c '" + command + "'\"");
}

TmuxTool::~TmuxTool() { tmux("kill-server"); }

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
  std::istringstream(tmux("display -p -t 0 '#{cursor_x} #{cursor_y}'")) >> at.col >> at.row;
  return at;
}

std::optional<TmuxScreen> TmuxTool::waitForText(const std::string& text) const {
  return waitFor([&](const TmuxScreen& s) { return RowWith(s, text) >= 0; });
}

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

void TmuxTool::keys(const std::string& literal) { tmux("send-keys -l -t 0 '" + literal + "'"); }

void TmuxTool::namedKey(const std::string& name) { tmux("send-keys -t 0 '" + name + "'"); }

std::optional<int> TmuxTool::waitForExit() const {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string status = control_.readFile("status");
    if (!status.empty() && status.back() == '\n') return std::stoi(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

int TmuxTool::RowWith(const TmuxScreen& screen, const std::string& text) {
  for (size_t row = 0; row < screen.size(); ++row) {
    if (screen[row].find(text) != std::string::npos) return static_cast<int>(row);
  }
  return -1;
}

std::string TmuxTool::tmux(const std::string& arguments) const {
  return Output("tmux -S " + socket_ + " " + arguments + " 2>/dev/null");
}

}  // namespace vk::e2e
