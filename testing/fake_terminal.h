// A terminal in memory for console tests: a grid that shows what was drawn
// (and what a test painted there before, as a user's earlier output), a
// record of every run written, and a script of input: events, and stretches
// of silence during which its clock moves on. Once the script is used up the
// input is closed, so no wait in a test can hang.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"

namespace vk {

class FakeTerminal final : public platform::Terminal {
 public:
  struct Run {
    int row;
    int col;
    std::vector<platform::Cell> cells;
  };

  // 0 x 0 stands for a process without a terminal: start() answers false.
  FakeTerminal(int rows, int cols);

  // Set-up.
  void setCursorReport(std::optional<platform::CursorPosition> position) { report_ = position; }
  // Bytes written to the handle would land on this terminal (standard error
  // connected to it).
  void showHandle(int handle) { shownHandles_.insert(handle); }
  void paint(int row, int col, std::string_view text, uint8_t attr = 0x07);
  void typeKey(int code);
  void typeKeys(std::string_view text);  // one key per byte
  void mouse(platform::MouseAction action, int row, int col);
  void silence(int ms);
  // Called just before a scripted key or mouse event is handed out: what the
  // user sees at that moment.
  void onEvent(std::function<void(const FakeTerminal&)> look) { look_ = std::move(look); }

  // Inspection.
  const platform::Cell& cellAt(int row, int col) const;
  std::string rowText(int row) const;  // the characters of a row
  const std::vector<Run>& runs() const { return runs_; }
  void clearRuns() { runs_.clear(); }
  int scrollCount() const { return scrolls_; }
  platform::CursorPosition cursor() const { return cursor_; }
  bool cursorVisible() const { return cursorVisible_; }
  bool started() const { return started_; }
  bool restored() const { return restored_; }
  bool mouseReporting() const { return mouseOn_; }
  platform::BreakHook breakHook() const { return breakHook_; }
  std::string handleOutput(int handle) const;
  size_t pendingInput() const { return script_.size(); }

  // platform::Terminal
  bool start(bool mouse, platform::BreakHook onBreak) override;
  void restore() override;
  void release() override;
  platform::TerminalSize size() override { return {rows_, cols_}; }
  std::optional<platform::CursorPosition> cursorPosition() override;
  void writeCells(int row, int col, std::span<const platform::Cell> cells) override;
  void setCursor(int row, int col) override { cursor_ = {row, col}; }
  void showCursor(bool visible) override { cursorVisible_ = visible; }
  void scrollUp() override;
  void present() override {}
  bool inputOpen() override { return started_ && !script_.empty(); }
  platform::InputEvent readEvent(int timeoutMs) override;
  int64_t clockMs() override { return clockMs_; }
  void writeHandle(int handle, std::string_view bytes) override;
  bool showsHandle(int handle) override { return started_ && shownHandles_.count(handle) > 0; }

 private:
  struct Scripted {
    platform::InputEvent event;  // kind None: silence
    int silenceMs = 0;
  };

  int rows_;
  int cols_;
  std::vector<platform::Cell> grid_;
  std::vector<Run> runs_;
  std::deque<Scripted> script_;
  std::map<int, std::string> handles_;
  std::set<int> shownHandles_;
  std::function<void(const FakeTerminal&)> look_;
  std::optional<platform::CursorPosition> report_ = platform::CursorPosition{0, 0};
  platform::CursorPosition cursor_;
  platform::BreakHook breakHook_ = nullptr;
  int64_t clockMs_ = 0;
  int scrolls_ = 0;
  bool cursorVisible_ = true;
  bool started_ = false;
  bool restored_ = false;
  bool mouseOn_ = false;
};

}  // namespace vk
