#include "platform/posix/posix_terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/posix/key_decoder.h"

namespace vk::platform {
namespace {

// How long the rest of an escape sequence may take before a lone ESC counts
// as the Esc key; sequences arrive in one write, so this stays short.
constexpr int kEscapeDelayMs = 50;
// How long the terminal may take to answer the cursor position question.
constexpr int kCursorReportTimeoutMs = 300;

// The signals by which others ask the process to end.
constexpr std::array<int, 4> kStopSignals = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
// The exit status of a process that a signal ended, as shells report it.
constexpr int kSignalStatusBase = 128;

// The signal handler can only reach the hook through a plain global.
BreakHook gBreakHook = nullptr;

void OnBreakSignal(int signal) {
  if (gBreakHook != nullptr) gBreakHook(kSignalStatusBase + signal);
}

// Set by SIGCONT; the next read of the terminal takes it.
volatile sig_atomic_t gContinued = 0;

void OnContinueSignal(int) { gContinued = 1; }

int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

PosixTerminal::PosixTerminal(std::string device) : device_(std::move(device)) {}

PosixTerminal::~PosixTerminal() { restore(); }

bool PosixTerminal::openDevice() {
  fd_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) return false;
  // A process in the background would be stopped by its first terminal
  // access; for it there is no terminal.
  const pid_t foreground = tcgetpgrp(fd_);
  if (!isatty(fd_) || (foreground != -1 && foreground != getpgrp()) ||
      tcgetattr(fd_, &savedModes_) != 0) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  return true;
}

void PosixTerminal::installBreakSignals(BreakHook onBreak) {
  gBreakHook = onBreak;
  struct sigaction action{};
  action.sa_handler = OnBreakSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a wait in poll() wakes up to see the break
  for (size_t i = 0; i < kStopSignals.size(); ++i) {
    sigaction(kStopSignals[i], &action, &savedStopActions_[i]);
  }
  signalsInstalled_ = true;
}

void PosixTerminal::restoreBreakSignals() {
  if (!signalsInstalled_) return;
  for (size_t i = 0; i < kStopSignals.size(); ++i) {
    sigaction(kStopSignals[i], &savedStopActions_[i], nullptr);
  }
  gBreakHook = nullptr;
  signalsInstalled_ = false;
}

void PosixTerminal::installContinueSignal() {
  struct sigaction action{};
  action.sa_handler = OnContinueSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a wait in poll() wakes up to set the modes again
  gContinued = 0;
  continueInstalled_ = sigaction(SIGCONT, &action, &savedContinueAction_) == 0;
}

void PosixTerminal::restoreContinueSignal() {
  if (continueInstalled_) sigaction(SIGCONT, &savedContinueAction_, nullptr);
  continueInstalled_ = false;
}

bool PosixTerminal::start(bool mouse, BreakHook onBreak) {
  restore();
  if (onBreak != nullptr) installBreakSignals(onBreak);
  inputClosed_ = false;
  if (!openDevice()) return false;
  rawModes_ = savedModes_;
  rawModes_.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  rawModes_.c_cflag |= CS8;
  rawModes_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  rawModes_.c_cc[VMIN] = 1;
  rawModes_.c_cc[VTIME] = 0;
  modesSet_ = tcsetattr(fd_, TCSADRAIN, &rawModes_) == 0;
  installContinueSignal();
  mouse_ = mouse;
  if (mouse_) {
    out_.mouseReporting(true);
    present();
  }
  return true;
}

void PosixTerminal::restore() {
  release();
  restoreBreakSignals();
}

void PosixTerminal::release() {
  restoreContinueSignal();
  if (fd_ >= 0) {
    if (mouse_) out_.mouseReporting(false);
    out_.resetColours();
    if (cursorHidden_) out_.showCursor(true);
    present();
    if (modesSet_) tcsetattr(fd_, TCSADRAIN, &savedModes_);
    ::close(fd_);
  }
  fd_ = -1;
  modesSet_ = mouse_ = cursorHidden_ = cursorKnown_ = cursorDisturbed_ = false;
  out_ = AnsiOutput{};
  input_.clear();
}

TerminalSize PosixTerminal::size() {
  winsize ws{};
  if (fd_ < 0 || ioctl(fd_, TIOCGWINSZ, &ws) != 0) return {};
  return {ws.ws_row, ws.ws_col};
}

std::optional<CursorPosition> PosixTerminal::cursorPosition() {
  if (fd_ < 0) return std::nullopt;
  present();
  WriteAll(fd_, "\x1b[6n");
  const int64_t deadline = MonotonicMs() + kCursorReportTimeoutMs;
  std::optional<CursorPosition> position = TakeCursorReport(input_);
  while (!position) {
    const int64_t left = deadline - MonotonicMs();
    if (left <= 0 || !waitReadable(static_cast<int>(left)) || !readAvailable()) break;
    position = TakeCursorReport(input_);
  }
  // The cursor stands there, and present() brings it back there after drawing.
  if (position) {
    cursor_ = *position;
    cursorKnown_ = true;
  }
  return position;
}

void PosixTerminal::writeCells(int row, int col, std::span<const Cell> cells) {
  if (cells.empty()) return;
  out_.moveTo(row, col);
  out_.cells(cells);
  cursorDisturbed_ = true;
}

void PosixTerminal::setCursor(int row, int col) {
  cursor_ = {row, col};
  cursorKnown_ = true;
  out_.moveTo(row, col);
  cursorDisturbed_ = false;
}

void PosixTerminal::showCursor(bool visible) {
  out_.showCursor(visible);
  cursorHidden_ = !visible;
}

void PosixTerminal::scrollUp() {
  const int rows = size().rows;
  if (rows <= 0) return;
  out_.scrollUp(rows - 1);
  cursorDisturbed_ = true;
}

void PosixTerminal::present() {
  if (cursorDisturbed_ && cursorKnown_) out_.moveTo(cursor_.row, cursor_.col);
  cursorDisturbed_ = false;
  // Text that others write to the terminal (standard error) keeps its own colours.
  out_.resetColours();
  if (fd_ >= 0) WriteAll(fd_, out_.bytes());
  out_.clear();
}

bool PosixTerminal::inputOpen() { return fd_ >= 0 && !inputClosed_; }

bool PosixTerminal::waitReadable(int timeoutMs) {
  pollfd p{fd_, POLLIN, 0};
  // A signal ends the wait early; the caller polls again and sees the break.
  return ::poll(&p, 1, timeoutMs) > 0;
}

bool PosixTerminal::readAvailable() {
  char buffer[256];
  const ssize_t n = ::read(fd_, buffer, sizeof buffer);
  if (n > 0) {
    input_.append(buffer, static_cast<size_t>(n));
    return true;
  }
  // End of input (the terminal hung up) or a lasting error: no key will come.
  if (n == 0 || (errno != EINTR && errno != EAGAIN)) inputClosed_ = true;
  return false;
}

// A process in the background that sets the modes is stopped again by the
// system until it is brought to the foreground, and then continued anew.
bool PosixTerminal::resumeAfterStop() {
  if (gContinued == 0) return false;
  gContinued = 0;
  if (modesSet_) tcsetattr(fd_, TCSADRAIN, &rawModes_);
  if (mouse_) out_.mouseReporting(true);
  if (cursorHidden_) out_.showCursor(false);
  cursorDisturbed_ = true;
  present();
  return true;
}

InputEvent PosixTerminal::readEvent(int timeoutMs) {
  if (!inputOpen()) return {};
  const InputEvent resumed{InputKind::Resumed};
  for (;;) {
    if (resumeAfterStop()) return resumed;
    while (!input_.empty()) {
      DecodedInput decoded = DecodeInput(input_, false);
      if (decoded.status == DecodedInput::Status::NeedMore) {
        if (waitReadable(kEscapeDelayMs) && readAvailable()) continue;
        decoded = DecodeInput(input_, true);
      }
      input_.erase(0, decoded.consumed);
      if (decoded.status == DecodedInput::Status::Event) return decoded.event;
    }
    if (!waitReadable(timeoutMs) || !readAvailable()) {
      return resumeAfterStop() ? resumed : InputEvent{};
    }
    timeoutMs = 0;
  }
}

int64_t PosixTerminal::clockMs() { return MonotonicMs(); }

void PosixTerminal::writeHandle(int handle, std::string_view bytes) { WriteAll(handle, bytes); }

// The terminal opened as /dev/tty carries that name's device number, not the
// real terminal's; a handle on the real terminal is then known by the
// session the terminal controls.
bool PosixTerminal::showsHandle(int handle) {
  if (fd_ < 0 || !isatty(handle)) return false;
  struct stat mine{};
  struct stat theirs{};
  if (fstat(fd_, &mine) == 0 && fstat(handle, &theirs) == 0 && mine.st_rdev == theirs.st_rdev) {
    return true;
  }
  const pid_t session = tcgetsid(fd_);
  return session != -1 && tcgetsid(handle) == session;
}

Terminal& NativeTerminal() {
  static PosixTerminal posix;
  return posix;
}

}  // namespace vk::platform
