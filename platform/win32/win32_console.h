// The Windows console: the active screen buffer ("CONOUT$") and the input
// buffer ("CONIN$") opened by name, whatever the standard handles are
// redirected to. The screen is the whole screen buffer; cells go out with
// WriteConsoleOutputA, input comes as console input records. The console
// control handler turns Ctrl+Break and the closing of the window into the
// break hook. restore() gives back the buffer size, the window, the cursor
// and the input mode.
#pragma once

#include <windows.h>

#include <deque>
#include <vector>

#include "platform/terminal.h"

namespace vk::platform {

class Win32Console final : public Terminal {
 public:
  Win32Console() = default;
  ~Win32Console() override;
  Win32Console(const Win32Console&) = delete;
  Win32Console& operator=(const Win32Console&) = delete;

  bool start(bool mouse, BreakHook onBreak) override;
  void restore() override;
  void release() override;
  TerminalSize size() override;
  std::optional<CursorPosition> cursorPosition() override;
  void writeCells(int row, int col, std::span<const Cell> cells) override;
  void setCursor(int row, int col) override;
  void showCursor(bool visible) override;
  void scrollUp() override;
  void present() override;
  bool inputOpen() override;
  InputEvent readEvent(int timeoutMs) override;
  int64_t clockMs() override;
  void writeHandle(int handle, std::string_view bytes) override;
  bool showsHandle(int handle) override;

 private:
  struct Run {
    int row;
    int col;
    std::vector<CHAR_INFO> cells;
  };
  void writeRuns();
  void takeRecords();

  HANDLE out_ = INVALID_HANDLE_VALUE;
  HANDLE in_ = INVALID_HANDLE_VALUE;
  CONSOLE_SCREEN_BUFFER_INFO startInfo_{};
  CONSOLE_CURSOR_INFO startCursor_{};
  DWORD startInputMode_ = 0;
  bool inputModeSet_ = false;
  bool handlerInstalled_ = false;
  bool inputClosed_ = false;
  std::vector<Run> runs_;
  std::optional<COORD> cursor_;       // to be placed by present()
  std::optional<bool> cursorVisible_;  // to be set by present()
  std::deque<InputEvent> events_;
};

}  // namespace vk::platform
