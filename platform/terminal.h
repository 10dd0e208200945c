// The terminal under the console: a grid of character cells, a cursor, and
// keyboard and mouse input already turned into the tool's key codes.
//
// Character bytes are those of code page 437; attributes are console
// attributes (foreground in bits 0-3, background in bits 4-7, bit 3 bright
// foreground, bit 7 bright background). Attribute 0x07 is shown in the
// terminal's own default colours, so blanks in 0x07 look like cells the tool
// never drew.
//
// Lifecycle: idle -> started (raw input, mouse reporting, break signals) ->
// [released: break signals only] -> restored. With no terminal to talk to, start() answers false, the size is
// 0 x 0, output goes nowhere and every read returns at once with no event.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace vk::platform {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

struct TerminalSize {
  int rows = 0;
  int cols = 0;
};

struct CursorPosition {
  int row = 0;
  int col = 0;
};

// Resumed: the process was stopped and has been continued. The terminal is
// back in the modes start() set; what was drawn must be drawn again, since
// others may have written over it meanwhile.
enum class InputKind { None, Key, Mouse, Resumed };

// A release carries no button: which one went up is the console's to know.
enum class MouseAction { Move, LeftDown, RightDown, Release };

struct InputEvent {
  InputKind kind = InputKind::None;
  int key = 0;                          // Key: the tool's key code
  MouseAction mouse = MouseAction::Move;  // Mouse
  int row = 0;                          // Mouse: 0-based cell
  int col = 0;
};

// A stop from outside the process (a terminating signal), which the run
// takes as a pending break. Called from a signal handler, so it may only set
// flags; exitStatus is the status the process is to end with.
using BreakHook = void (*)(int exitStatus);

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Takes the terminal over. False when there is none.
  virtual bool start(bool mouse, BreakHook onBreak) = 0;
  // Gives back everything start() changed; safe to call again or without a start.
  virtual void restore() = 0;
  // Gives the terminal back as restore() does but keeps the break signals:
  // the run goes on as one that found no terminal.
  virtual void release() = 0;

  virtual TerminalSize size() = 0;
  // Where the terminal's cursor stands, if the terminal tells in time.
  virtual std::optional<CursorPosition> cursorPosition() = 0;

  // Output is gathered and sent by present(), which leaves the cursor where
  // setCursor() last put it (or where cursorPosition() found it).
  virtual void writeCells(int row, int col, std::span<const Cell> cells) = 0;
  virtual void setCursor(int row, int col) = 0;
  virtual void showCursor(bool visible) = 0;
  // Scrolls the whole terminal up one line, the new bottom line blank in the
  // default colours.
  virtual void scrollUp() = 0;
  virtual void present() = 0;

  // False once no event can ever come (no terminal, or the input was closed).
  virtual bool inputOpen() = 0;
  // The next event, waiting at most timeoutMs (0: only what is already there).
  virtual InputEvent readEvent(int timeoutMs) = 0;
  // A monotonic clock in milliseconds, for waits measured against the input.
  virtual int64_t clockMs() = 0;

  // Writes bytes to an already open handle of the process (1 standard
  // output, 2 standard error, n any other); the bytes are lost if it is not open.
  virtual void writeHandle(int handle, std::string_view bytes) = 0;
  // Whether bytes written to the handle would appear on this terminal (the
  // handle is the terminal itself), so that the console must draw them.
  virtual bool showsHandle(int handle) = 0;
};

// The system's own terminal: the backend that this build carries.
Terminal& NativeTerminal();

// The installed terminal: the native one unless a test installed another.
Terminal& TheTerminal();

// Installs a terminal for the lifetime of the guard (tests).
class ScopedTerminal {
 public:
  explicit ScopedTerminal(Terminal& terminal);
  ~ScopedTerminal();
  ScopedTerminal(const ScopedTerminal&) = delete;
  ScopedTerminal& operator=(const ScopedTerminal&) = delete;

 private:
  Terminal* previous_;
};

}  // namespace vk::platform
