// The built tool on a real terminal: it runs in a private tmux server at
// 80 x 25, and a test reads the screen, types keys and signals the tool.
// After the tool has ended, the pane's shell records its exit status and the
// terminal's modes, as the user's shell would find them.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace vk {

using Screen = std::vector<std::string>;

bool TmuxPresent();

class TmuxTool {
 public:
  // The tool, started in `dir`.
  explicit TmuxTool(const TempDir& dir);
  ~TmuxTool();
  TmuxTool(const TmuxTool&) = delete;
  TmuxTool& operator=(const TmuxTool&) = delete;

  Screen screen() const;

  // The screen once it shows the text; nullopt if it never does.
  std::optional<Screen> waitForText(const std::string& text) const;
  std::optional<Screen> waitFor(const std::function<bool(const Screen&)>& ready) const;

  void keys(const std::string& literal);
  // Sends a signal to the tool from outside, as `kill` in another shell would.
  void signal(int number) const;

  std::optional<int> waitForExit() const;
  // `stty -a` of the terminal before the tool started, and once it ended.
  std::string modesBefore() const;
  std::string modesAfter() const;

  static int RowWith(const Screen& screen, const std::string& text);

 private:
  void tmux(const std::string& arguments) const;
  std::optional<std::string> waitForLine(const std::string& name) const;

  TempDir control_;
  std::string socket_;
};

}  // namespace vk
