#include "platform/win32/win32_console.h"

#include <algorithm>

#include "platform/win32/console_records.h"
#include "platform/win32/native_handle.h"

namespace vk::platform {
namespace {

// At most this many input records are read at a time.
constexpr DWORD kRecordBatch = 32;

// The control handler runs on a thread of the system's; it reaches the hook
// and the wake-up of input waits only through these.
BreakHook gBreakHook = nullptr;

HANDLE BreakWake() {
  static const HANDLE wake = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  return wake;
}

// Ctrl+Break is the user's break key (no stop status); closing the window is
// a request from outside to end, as a hang-up is on POSIX (128 + 1).
constexpr int kClosedWindowStatus = 129;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  if (gBreakHook != nullptr) gBreakHook(event == CTRL_CLOSE_EVENT ? kClosedWindowStatus : 0);
  SetEvent(BreakWake());
  // The system ends the process as soon as the handler of a closing window
  // returns; waiting here gives the run its orderly cancel (records written,
  // console given back) before the system's own time limit.
  if (event == CTRL_CLOSE_EVENT) Sleep(INFINITE);
  return TRUE;
}

HANDLE OpenConsoleBuffer(const char* name) {
  return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

void Close(HANDLE& handle) {
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  handle = INVALID_HANDLE_VALUE;
}

SHORT Short(int value) { return static_cast<SHORT>(value); }

}  // namespace

Win32Console::~Win32Console() { restore(); }

bool Win32Console::start(bool mouse, BreakHook onBreak) {
  restore();
  if (onBreak != nullptr) {
    gBreakHook = onBreak;
    handlerInstalled_ = SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  }
  inputClosed_ = false;
  out_ = OpenConsoleBuffer("CONOUT$");
  if (out_ == INVALID_HANDLE_VALUE) return false;
  if (!GetConsoleScreenBufferInfo(out_, &startInfo_)) {
    Close(out_);
    return false;
  }
  // The window goes to the top of the buffer, keeping its right and bottom
  // edges, as far as the console lets it.
  const COORD buffer = startInfo_.dwSize;
  const SMALL_RECT window{0, 0, std::min<SHORT>(startInfo_.srWindow.Right, Short(buffer.X - 1)),
                         std::min<SHORT>(startInfo_.srWindow.Bottom, Short(buffer.Y - 1))};
  SetConsoleWindowInfo(out_, TRUE, &window);
  SetConsoleScreenBufferSize(out_, buffer);
  GetConsoleCursorInfo(out_, &startCursor_);

  in_ = OpenConsoleBuffer("CONIN$");
  if (in_ != INVALID_HANDLE_VALUE && GetConsoleMode(in_, &startInputMode_)) {
    // Mouse input alone also turns off line input, echo and the system's
    // own handling of Ctrl+C.
    const DWORD mode = mouse ? ENABLE_MOUSE_INPUT : (startInputMode_ & ~ENABLE_MOUSE_INPUT);
    inputModeSet_ = SetConsoleMode(in_, mode);
  }
  return true;
}

void Win32Console::restore() {
  release();
  if (handlerInstalled_) SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  handlerInstalled_ = false;
  gBreakHook = nullptr;
}

void Win32Console::release() {
  if (out_ != INVALID_HANDLE_VALUE) {
    present();
    SetConsoleCursorInfo(out_, &startCursor_);
    SetConsoleScreenBufferSize(out_, startInfo_.dwSize);
    const SMALL_RECT& start = startInfo_.srWindow;
    const SMALL_RECT window{0, 0, Short(start.Right - start.Left), Short(start.Bottom - start.Top)};
    SetConsoleWindowInfo(out_, TRUE, &window);
  }
  if (inputModeSet_) SetConsoleMode(in_, startInputMode_);
  inputModeSet_ = false;
  Close(out_);
  Close(in_);
  runs_.clear();
  cursor_.reset();
  cursorVisible_.reset();
  events_.clear();
}

TerminalSize Win32Console::size() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (out_ == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(out_, &info)) return {};
  return {info.dwSize.Y, info.dwSize.X};
}

std::optional<CursorPosition> Win32Console::cursorPosition() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (out_ == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(out_, &info)) {
    return std::nullopt;
  }
  return CursorPosition{info.dwCursorPosition.Y, info.dwCursorPosition.X};
}

void Win32Console::writeCells(int row, int col, std::span<const Cell> cells) {
  if (cells.empty()) return;
  Run run{row, col, {}};
  run.cells.reserve(cells.size());
  for (const Cell& cell : cells) {
    CHAR_INFO info{};
    info.Char.AsciiChar = static_cast<CHAR>(cell.ch);
    info.Attributes = cell.attr;
    run.cells.push_back(info);
  }
  runs_.push_back(std::move(run));
}

void Win32Console::setCursor(int row, int col) { cursor_ = COORD{Short(col), Short(row)}; }

void Win32Console::showCursor(bool visible) { cursorVisible_ = visible; }

void Win32Console::writeRuns() {
  if (out_ != INVALID_HANDLE_VALUE) {
    for (const Run& run : runs_) {
      const int width = static_cast<int>(run.cells.size());
      const COORD size{Short(width), 1};
      SMALL_RECT target{Short(run.col), Short(run.row), Short(run.col + width - 1), Short(run.row)};
      WriteConsoleOutputA(out_, run.cells.data(), size, COORD{0, 0}, &target);
    }
  }
  runs_.clear();
}

void Win32Console::scrollUp() {
  // What was drawn before scrolls with the rest.
  writeRuns();
  const TerminalSize screen = size();
  if (screen.rows <= 0) return;
  const SMALL_RECT whole{0, 0, Short(screen.cols - 1), Short(screen.rows - 1)};
  CHAR_INFO blank{};
  blank.Char.AsciiChar = ' ';
  blank.Attributes = 0x07;
  ScrollConsoleScreenBufferA(out_, &whole, nullptr, COORD{0, -1}, &blank);
}

void Win32Console::present() {
  writeRuns();
  if (out_ == INVALID_HANDLE_VALUE) return;
  if (cursorVisible_) {
    CONSOLE_CURSOR_INFO info = startCursor_;
    info.bVisible = *cursorVisible_;
    SetConsoleCursorInfo(out_, &info);
    cursorVisible_.reset();
  }
  if (cursor_) {
    SetConsoleCursorPosition(out_, *cursor_);
    cursor_.reset();
  }
}

bool Win32Console::inputOpen() { return in_ != INVALID_HANDLE_VALUE && !inputClosed_; }

void Win32Console::takeRecords() {
  INPUT_RECORD records[kRecordBatch];
  DWORD count = 0;
  if (!ReadConsoleInputA(in_, records, kRecordBatch, &count)) {
    inputClosed_ = true;
    return;
  }
  for (DWORD i = 0; i < count; ++i) {
    const INPUT_RECORD& record = records[i];
    if (record.EventType == KEY_EVENT) {
      const std::optional<int> key = KeyCodeOf(record.Event.KeyEvent);
      if (!key) continue;
      const WORD repeat = std::max<WORD>(record.Event.KeyEvent.wRepeatCount, 1);
      for (WORD n = 0; n < repeat; ++n) events_.push_back({InputKind::Key, *key});
    } else if (record.EventType == MOUSE_EVENT) {
      if (const auto event = MouseEventOf(record.Event.MouseEvent)) events_.push_back(*event);
    }
  }
}

InputEvent Win32Console::readEvent(int timeoutMs) {
  if (!inputOpen()) return {};
  const int64_t deadline = clockMs() + std::max(timeoutMs, 0);
  for (;;) {
    if (!events_.empty()) {
      const InputEvent event = events_.front();
      events_.pop_front();
      return event;
    }
    DWORD pending = 0;
    if (!GetNumberOfConsoleInputEvents(in_, &pending)) {
      inputClosed_ = true;
      return {};
    }
    if (pending > 0) {
      takeRecords();
      continue;
    }
    // A break ends the wait, so that the caller sees it at once. When the
    // time is up the wait still happens, for no time: Wine's console reads
    // its terminal only while someone waits on its input, so a poll without
    // it would never see a key typed during the run.
    const int64_t left = deadline - clockMs();
    const HANDLE waits[] = {in_, BreakWake()};
    const DWORD woken =
        WaitForMultipleObjects(2, waits, FALSE, static_cast<DWORD>(std::max<int64_t>(left, 0)));
    if (woken == WAIT_OBJECT_0 + 1) {
      ResetEvent(BreakWake());
      return {};
    }
    if (woken != WAIT_OBJECT_0) return {};
    if (left <= 0) {
      if (GetNumberOfConsoleInputEvents(in_, &pending) && pending > 0) takeRecords();
      if (events_.empty()) return {};
    }
  }
}

int64_t Win32Console::clockMs() { return static_cast<int64_t>(GetTickCount64()); }

void Win32Console::writeHandle(int handle, std::string_view bytes) {
  const HANDLE target = NativeHandle(handle);
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(target, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written == 0) {
      return;
    }
    bytes.remove_prefix(written);
  }
}

// A handle shows on the console when the console accepts it as one.
bool Win32Console::showsHandle(int handle) {
  DWORD mode = 0;
  return out_ != INVALID_HANDLE_VALUE && GetConsoleMode(NativeHandle(handle), &mode) != 0;
}

Terminal& NativeTerminal() {
  static Win32Console console;
  return console;
}

}  // namespace vk::platform
