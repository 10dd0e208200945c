/*
 * Routes the console layer's text output. QOUT builds one string, terminator first, and sends it
 * to the screen and to each output file the settings switch on. OUTSTD and OutErr write to a
 * process handle, or draw on the screen instead when the terminal shows that handle.
 * WriteAsConsole interprets control bytes and moves the cursor inside one DisplayBatch.
 */
#include "console/line_output.h"

#include "base/switches.h"
#include "console/screen.h"
#include "console/value_text.h"
#include "fs/file_access.h"
#include "platform/terminal.h"
#include "settings/settings.h"

namespace vk {
namespace {

constexpr char kBell = 7;
constexpr char kBackspace = 8;
constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;
constexpr int kStandardOutput = 1;

bool& LineEndingActive() {
  static bool active = false;
  return active;
}

// An empty list gives an empty string, so QOUT() writes only the terminator.
std::string JoinTexts(const std::vector<Value>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ' ';
    text += DisplayText(values[i]);
  }
  return text;
}

// Output files of the settings; one that is not open gets nothing.
void WriteToFile(FileHandle handle, const std::string& text) {
  if (handle == kNoFile) return;
  (void)FileWriteLarge(handle, text.data(), static_cast<uint32_t>(text.size()));
}

// Moves to column 0 of the next row, or scrolls when the cursor is on the last row. With 5 rows
// and the cursor on row 4, the next row would be 5, so the screen scrolls and the cursor goes to
// (4, 0).
void NextLine(Screen& screen) {
  const int row = screen.cursorRow() + 1;
  if (row > screen.rows() - 1) {
    screen.scrollUp(screen.standardAttribute());
    screen.setCursor(screen.rows() - 1, 0);
  } else {
    screen.setCursor(row, 0);
  }
}

// Moves the cursor only and erases nothing; at (0, 0) it stays where it is.
void BackSpace(Screen& screen) {
  if (screen.cursorCol() > 0) {
    screen.setCursor(screen.cursorRow(), screen.cursorCol() - 1);
  } else if (screen.cursorRow() > 0) {
    screen.setCursor(screen.cursorRow() - 1, screen.cols() - 1);
  }
}

}  // namespace

std::string OsNewLine() { return LineEndingActive() ? "\r\n" : "\n"; }

void SetConsoleLineEnding(bool active) { LineEndingActive() = active; }

namespace {

// Text for a handle that shows on the terminal is drawn on the screen as a
// console would write it, so the screen always holds what the terminal shows.
void WriteToHandle(int handle, std::string_view text) {
  platform::Terminal& terminal = platform::TheTerminal();
  if (TheScreen().rows() > 0 && terminal.showsHandle(handle)) {
    WriteAsConsole(text);
    return;
  }
  // Pending screen changes are sent first, so they reach the terminal before this direct write.
  TheScreen().flush();
  terminal.writeHandle(handle, text);
}

}  // namespace

void OutErr(std::string_view text) {
  WriteToHandle(TheCommandLine().switches.errorOutput, text);
}

void OutErrAndScreen(std::string_view text) {
  const int handle = TheCommandLine().switches.errorOutput;
  // When the handle shows on the terminal, OutErr draws the text itself, so drawing here only in
  // the other case keeps the text from appearing twice.
  if (TheSettings().Console && !platform::TheTerminal().showsHandle(handle)) WriteAsConsole(text);
  OutErr(text);
}

void WriteAsConsole(std::string_view bytes) {
  Screen& screen = TheScreen();
  if (screen.rows() == 0) return;  // no screen: the output is lost
  DisplayBatch batch;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == kBell) continue;
    if (c == kBackspace) {
      BackSpace(screen);
    } else if (c == kLineFeed) {
      NextLine(screen);
    } else if (c == kCarriageReturn) {
      if (i + 1 < bytes.size() && bytes[i + 1] == kLineFeed) {
        ++i;
        NextLine(screen);
      } else {
        screen.setCursor(screen.cursorRow(), 0);
      }
    } else {
      screen.put(screen.cursorRow(), screen.cursorCol(),
                 platform::Cell{static_cast<uint8_t>(c), screen.standardAttribute()});
      // Filling the last column wraps at once. On 10 columns, 0123456789x puts x at column 0 of
      // the next row.
      if (screen.cursorCol() + 1 >= screen.cols()) {
        NextLine(screen);
      } else {
        screen.setCursor(screen.cursorRow(), screen.cursorCol() + 1);
      }
    }
  }
}

namespace ops {

void QOUT(const std::vector<Value>& values) {
  const Settings& s = TheSettings();
  // The terminator comes first, so the values start below the cursor's line, and every target gets
  // the same bytes.
  const std::string text = OsNewLine() + JoinTexts(values);
  if (s.Console) WriteAsConsole(text);
  if (s.Alternate) WriteToFile(s.altFileHandle, text);
  if (s.Extra) WriteToFile(s.extraFileHandle, text);
  if (s.Printer) WriteToFile(s.printFileHandle, text);
}

void OUTSTD(const std::vector<Value>& values) { WriteToHandle(kStandardOutput, JoinTexts(values)); }

}  // namespace ops
}  // namespace vk
