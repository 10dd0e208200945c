// The terminal of a POSIX process: its controlling terminal (/dev/tty),
// opened for reading and writing whatever standard input and output are
// redirected to. Input is raw (no echo, no line editing, no signal keys, so
// Ctrl+C is key 3 and Ctrl+\ is the break key). The terminating signals
// SIGHUP, SIGINT, SIGQUIT and SIGTERM call the break hook with 128 + the
// signal's number while the terminal is taken, so that the run ends in order
// and restore() gets to run. restore() puts back the terminal modes, the
// cursor's visibility, mouse reporting and the colours. A stop from outside
// (SIGTSTP, SIGSTOP) leaves the terminal to the shell, which may set its own
// modes; after SIGCONT the next read sets the tool's modes again and reports
// the resumption, so that the console draws its cells again.
#pragma once

#include <signal.h>
#include <termios.h>

#include <array>
#include <string>

#include "platform/posix/ansi_output.h"
#include "platform/terminal.h"

namespace vk::platform {

class PosixTerminal final : public Terminal {
 public:
  // Tests pass the name of a pseudo-terminal instead.
  explicit PosixTerminal(std::string device = "/dev/tty");
  ~PosixTerminal() override;
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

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
  bool openDevice();
  void installBreakSignals(BreakHook onBreak);
  void restoreBreakSignals();
  void installContinueSignal();
  void restoreContinueSignal();
  // True once after a SIGCONT, with the tool's modes set again.
  bool resumeAfterStop();
  bool waitReadable(int timeoutMs);
  bool readAvailable();

  std::string device_;
  int fd_ = -1;
  bool modesSet_ = false;
  bool mouse_ = false;
  bool cursorHidden_ = false;
  bool inputClosed_ = false;
  bool signalsInstalled_ = false;
  bool continueInstalled_ = false;
  termios savedModes_{};
  termios rawModes_{};
  struct sigaction savedContinueAction_{};
  std::array<struct sigaction, 4> savedStopActions_{};  // in the order of kStopSignals
  AnsiOutput out_;
  std::string input_;
  CursorPosition cursor_;    // where present() leaves the terminal's cursor
  bool cursorKnown_ = false;
  bool cursorDisturbed_ = false;  // output since the cursor was last placed
};

}  // namespace vk::platform
