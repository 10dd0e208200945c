/*
 * Keeps an in-memory terminal for console tests. Writes land in a row-major grid of cells and are
 * also logged as runs. Input comes from a queue of scripted events and silences, which readEvent
 * consumes. A silence advances the fake clock by the time the caller waited, capped at what is
 * left of the silence, so timed waits progress without real time passing. Input is handed out only
 * between start and restore or release.
 */
#include "testing/fake_terminal.h"

#include <algorithm>

namespace vk {

using platform::Cell;
using platform::InputEvent;
using platform::InputKind;

// Cell (r, c) sits at index r * cols + c.
FakeTerminal::FakeTerminal(int rows, int cols)
    : rows_(rows), cols_(cols), grid_(static_cast<size_t>(rows * cols)) {}

// Clips only at the right edge; row and col must lie inside the grid.
void FakeTerminal::paint(int row, int col, std::string_view text, uint8_t attr) {
  for (size_t i = 0; i < text.size() && col + static_cast<int>(i) < cols_; ++i) {
    grid_[static_cast<size_t>(row * cols_ + col) + i] = Cell{static_cast<uint8_t>(text[i]), attr};
  }
}

void FakeTerminal::typeKey(int code) {
  Scripted s;
  s.event.kind = InputKind::Key;
  s.event.key = code;
  script_.push_back(s);
}

void FakeTerminal::typeKeys(std::string_view text) {
  for (char c : text) typeKey(static_cast<unsigned char>(c));
}

void FakeTerminal::mouse(platform::MouseAction action, int row, int col) {
  Scripted s;
  s.event.kind = InputKind::Mouse;
  s.event.mouse = action;
  s.event.row = row;
  s.event.col = col;
  script_.push_back(s);
}

// A silence of 0 or less is dropped unused by the next readEvent.
void FakeTerminal::silence(int ms) {
  Scripted s;
  s.silenceMs = ms;
  script_.push_back(s);
}

const Cell& FakeTerminal::cellAt(int row, int col) const {
  return grid_.at(static_cast<size_t>(row * cols_ + col));
}

std::string FakeTerminal::rowText(int row) const {
  std::string text;
  for (int col = 0; col < cols_; ++col) text += static_cast<char>(cellAt(row, col).ch);
  return text;
}

std::string FakeTerminal::handleOutput(int handle) const {
  const auto it = handles_.find(handle);
  return it == handles_.end() ? std::string() : it->second;
}

// Records the hook and clears restored even for a 0-row terminal, which then reports failure and
// does not start.
bool FakeTerminal::start(bool mouse, platform::BreakHook onBreak) {
  breakHook_ = onBreak;
  restored_ = false;
  if (rows_ == 0) return false;
  started_ = true;
  mouseOn_ = mouse;
  return true;
}

void FakeTerminal::restore() {
  started_ = false;
  restored_ = true;
  mouseOn_ = false;
  cursorVisible_ = true;
  breakHook_ = nullptr;
}

// Unlike restore, leaves restored() and the break hook as they were.
void FakeTerminal::release() {
  started_ = false;
  mouseOn_ = false;
  cursorVisible_ = true;
}

// A set report also moves the tracked cursor; with nullopt the cursor stays where it was.
std::optional<platform::CursorPosition> FakeTerminal::cursorPosition() {
  if (report_) cursor_ = *report_;
  return report_;
}

// Every run is logged whole, but only cells inside the grid are drawn, so a write partly
// off-screen still appears in runs().
void FakeTerminal::writeCells(int row, int col, std::span<const Cell> cells) {
  runs_.push_back(Run{row, col, {cells.begin(), cells.end()}});
  for (size_t i = 0; i < cells.size(); ++i) {
    const int c = col + static_cast<int>(i);
    if (row >= 0 && row < rows_ && c >= 0 && c < cols_) {
      grid_[static_cast<size_t>(row * cols_ + c)] = cells[i];
    }
  }
}

// Rotating one row's worth of cells to the end moves every row up, and the last row is then
// blanked: rows A, B, C become B, C and a blank row.
void FakeTerminal::scrollUp() {
  ++scrolls_;
  std::rotate(grid_.begin(), grid_.begin() + cols_, grid_.end());
  std::fill(grid_.end() - cols_, grid_.end(), Cell{});
}

InputEvent FakeTerminal::readEvent(int timeoutMs) {
  // Dropping spent silences first keeps a leftover empty silence from hiding the next event.
  while (!script_.empty() && script_.front().event.kind == InputKind::None &&
         script_.front().silenceMs <= 0) {
    script_.pop_front();
  }
  // An empty event once not started or out of script is what ends the caller's waits.
  if (!started_ || script_.empty()) return {};
  Scripted& next = script_.front();
  if (next.event.kind == InputKind::None) {
    // A 300 ms silence read with a 100 ms timeout takes three calls, each advancing the clock by
    // 100.
    const int passed = std::min(next.silenceMs, timeoutMs);
    next.silenceMs -= passed;
    clockMs_ += passed;
    if (next.silenceMs <= 0) script_.pop_front();
    return {};
  }
  const InputEvent event = next.event;
  script_.pop_front();
  // The hook runs after the event has left the script, so pendingInput() no longer counts it.
  if (look_) look_(*this);
  return event;
}

// Bytes accumulate per handle, whether or not the handle is shown.
void FakeTerminal::writeHandle(int handle, std::string_view bytes) { handles_[handle] += bytes; }

}  // namespace vk
