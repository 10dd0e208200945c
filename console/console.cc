#include "console/console.h"

#include "base/run_state.h"
#include "base/switches.h"
#include "console/colour.h"
#include "console/screen.h"
#include "console/screen_size.h"
#include "error/fatal.h"
#include "platform/terminal.h"
#include "settings/settings.h"

namespace vk {
namespace {

bool& Active() {
  static bool active = false;
  return active;
}

// Runs in a signal handler: it only sets flags.
void OnBreak(int exitStatus) { TheRunState().stopFromOutside(exitStatus); }

void RegisterHooks() {
  ConsoleSettingHooks& hooks = ConsoleHooks();
  hooks.getColor = [] { return ColourString(TheScreen().colours()); };
  hooks.setColor = [](const std::string& text) { ApplyColourString(TheScreen().colours(), text); };
  hooks.getCursor = [] { return ops::SETCURSOR(); };
  hooks.setCursor = [](int32_t shape) { ops::SETCURSOR(shape); };
  hooks.resizeKeyQueue = [](int32_t size) { ResizeKeyQueue(size); };
  SetErrorOutput([](std::string_view text) { OutErr(text); });
  SetConsoleRestore([] { ConsoleEnd(); });
}

}  // namespace

void ConsoleStart() {
  platform::Terminal& terminal = platform::TheTerminal();
  const bool mouse = !TheCommandLine().switches.noMouse;
  platform::TerminalSize size;
  platform::CursorPosition cursor;
  bool cursorKnown = true;
  if (terminal.start(mouse, OnBreak)) {
    size = terminal.size();
    if (TooSmallForTheBox(size)) {
      terminal.release();
      size = {};
    } else {
      size = ScreenModelSize(size);
      if (const auto reported = terminal.cursorPosition()) {
        cursor = *reported;
      } else {
        // The terminal did not say: the cursor is taken to stand on the bottom
        // line, where a line-mode program's output would be, and is left
        // alone until something must be drawn.
        cursor = {size.rows - 1, 0};
        cursorKnown = false;
      }
    }
  }
  TheScreen().attach(terminal, size.rows, size.cols, cursor, cursorKnown);
  ResetInput(TheSettings().KeyBufferSize, mouse);
  SetConsoleLineEnding(true);
  RegisterHooks();
  Active() = true;
}

void ConsoleEnd() {
  if (!Active()) return;
  Active() = false;
  SetConsoleLineEnding(false);
  TheScreen().detach();
  platform::TheTerminal().restore();
}

}  // namespace vk
