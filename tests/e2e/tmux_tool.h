// The built tool on a real terminal: a private tmux server at 80 x 25 runs it
// in a given directory, with standard error on the terminal. A test reads the
// screen and the cursor, types keys, signals the tool and learns the exit
// code. After the tool has ended, the pane's shell records the terminal's
// modes, as the user's shell would find them. The server's socket, its
// configuration and what the pane records live outside the tool's directory.
// Every wait is bounded.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace vk::e2e {

using TmuxScreen = std::vector<std::string>;

struct TmuxCursor {
  int col = -1;
  int row = -1;
};

bool TmuxPresent();

class TmuxTool {
 public:
  // `prefix` goes before the tool on the shell's command line (a limit, say).
  explicit TmuxTool(const TempDir& dir, const std::vector<std::string>& args = {},
                    const std::string& prefix = "");
  ~TmuxTool();
  TmuxTool(const TmuxTool&) = delete;
  TmuxTool& operator=(const TmuxTool&) = delete;

  TmuxScreen screen() const;
  TmuxCursor cursor() const;

  // The screen once it shows the text; nullopt if it never does.
  std::optional<TmuxScreen> waitForText(const std::string& text) const;
  std::optional<TmuxScreen> waitFor(const std::function<bool(const TmuxScreen&)>& ready) const;

  void keys(const std::string& literal);
  // A key by its tmux name, such as C-\ for Ctrl+\.
  void namedKey(const std::string& name);
  // Sends a signal to the tool from outside, as `kill` in another shell would.
  void signal(int number) const;
  // Whether the tool came to a stop (SIGSTOP, SIGTSTP) in time.
  bool waitUntilStopped() const;
  // Runs a shell command on the pane's terminal (its standard input and
  // output), as a shell that takes the terminal back from a stopped tool does.
  void onTerminal(const std::string& command) const;

  std::optional<int> waitForExit() const;
  // `stty -a` of the terminal before the tool started, and once it ended.
  std::string modesBefore() const;
  std::string modesAfter() const;

  // The first row that holds the text, or -1.
  static int RowWith(const TmuxScreen& screen, const std::string& text);
  // The rows from `first` on, each padded with blanks to the width, as one
  // text: a line longer than a row reads on across the rows it wraps over.
  static std::string TextFrom(const TmuxScreen& screen, int first);
  static constexpr std::size_t kColumns = 80;

 private:
  std::string tmux(const std::string& arguments) const;
  // The contents of a file the pane's script writes, once its line has ended.
  std::optional<std::string> waitForLine(const std::string& name) const;

  TempDir control_;
  std::string socket_;
};

}  // namespace vk::e2e
