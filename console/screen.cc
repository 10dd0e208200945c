/*
 * Keeps two grids of cells: the model that drawing changes, and a copy of what the terminal was
 * last given. Each put widens a changed rectangle and each scroll is counted. A flush is held
 * while the nesting is above 0. It replays the scrolls on the terminal and the copy, sends only
 * the runs in the rectangle that differ from the copy, then sends the cursor. attach resets this
 * state, and detach flushes and places the cursor.
 */
#include "console/screen.h"

#include <algorithm>

namespace vk {

using platform::Cell;

void Screen::attach(platform::Terminal& terminal, int rows, int cols,
                    platform::CursorPosition cursor, bool cursorKnown) {
  terminal_ = &terminal;
  rows_ = rows;
  cols_ = cols;
  // What the tool has not drawn it takes for blanks; the terminal shows
  // blanks in 0x07 in its default colours, so both views agree at the start.
  cells_.assign(static_cast<size_t>(rows * cols), Cell{});
  shown_ = cells_;
  // A bottom above the top marks the changed rectangle as empty, so the first put starts it
  // afresh.
  changedBottom_ = changedRight_ = -1;
  pendingScrolls_ = 0;
  cursorRow_ = shownRow_ = cursor.row;
  cursorCol_ = shownCol_ = cursor.col;
  shape_ = 1;
  shownVisible_ = true;
  // This is false when the terminal did not report its cursor; sendCursor then places the cursor
  // once something has been drawn.
  cursorPlaced_ = cursorKnown;
  drawn_ = false;
  colours_ = DefaultColourTable();
  nesting_ = 0;
}

void Screen::detach() {
  // Nesting is forced to 0 so unbalanced begins cannot hold back this last flush.
  nesting_ = 0;
  flush();
  if (terminal_ != nullptr) {
    if (cursorPlaced_ && onScreen(cursorRow_, cursorCol_)) {
      terminal_->setCursor(cursorRow_, cursorCol_);
    }
    terminal_->present();
  }
  // Without a terminal, later flush and redraw calls do nothing.
  terminal_ = nullptr;
}

bool Screen::onScreen(int row, int col) const {
  return row >= 0 && row < rows_ && col >= 0 && col < cols_;
}

Cell Screen::cell(int row, int col) const {
  return onScreen(row, col) ? cells_[index(row, col)] : Cell{};
}

void Screen::put(int row, int col, Cell cell) {
  if (!onScreen(row, col)) return;
  cells_[index(row, col)] = cell;
  markChanged(row, col);
}

void Screen::writeRun(int row, int col, std::string_view text, uint8_t attr) {
  // put drops cells past the right edge, so the run is cut, not wrapped.
  for (char c : text) put(row, col++, Cell{static_cast<uint8_t>(c), attr});
}

void Screen::scrollUp(uint8_t fillAttr) {
  if (rows_ == 0) return;
  std::rotate(cells_.begin(), cells_.begin() + cols_, cells_.end());
  std::fill(cells_.end() - cols_, cells_.end(), Cell{' ', fillAttr});
  pendingScrolls_ = std::min(pendingScrolls_ + 1, rows_);
  // The terminal scrolls alongside at the flush; comparing every cell then
  // finds what really differs.
  changedTop_ = changedLeft_ = 0;
  changedBottom_ = rows_ - 1;
  changedRight_ = cols_ - 1;
}

void Screen::setCursor(int row, int col) {
  // There is no bounds check. An off-screen cursor is kept, and sendCursor shows it hidden.
  cursorRow_ = row;
  cursorCol_ = col;
}

void Screen::end() {
  if (nesting_ == 0) return;
  if (--nesting_ == 0) flush();
}

void Screen::markChanged(int row, int col) {
  // An empty rectangle starts at this cell; otherwise the rectangle grows to cover it. Changes at
  // (2, 5) and then (4, 1) give rows 2 to 4 and columns 1 to 5.
  if (changedBottom_ < changedTop_) {
    changedTop_ = changedBottom_ = row;
    changedLeft_ = changedRight_ = col;
    return;
  }
  changedTop_ = std::min(changedTop_, row);
  changedBottom_ = std::max(changedBottom_, row);
  changedLeft_ = std::min(changedLeft_, col);
  changedRight_ = std::max(changedRight_, col);
}

void Screen::flush() {
  if (nesting_ > 0 || terminal_ == nullptr) return;
  if (sendChangedCells()) drawn_ = true;
  sendCursor();
  terminal_->present();
}

bool Screen::sendChangedCells() {
  bool sent = pendingScrolls_ > 0;
  for (; pendingScrolls_ > 0; --pendingScrolls_) {
    terminal_->scrollUp();
    // The copy scrolls with the terminal and gets a blank bottom row, as attach assumed, so later
    // comparisons match what the terminal shows.
    std::rotate(shown_.begin(), shown_.begin() + cols_, shown_.end());
    std::fill(shown_.end() - cols_, shown_.end(), Cell{});
  }
  for (int row = changedTop_; row <= changedBottom_; ++row) {
    const bool rowSent = sendRuns(row, changedLeft_, changedRight_, cells_,
                                  [this](size_t i) { return cells_[i] != shown_[i]; });
    sent = rowSent || sent;
    const auto first = static_cast<std::ptrdiff_t>(index(row, changedLeft_));
    const auto last = static_cast<std::ptrdiff_t>(index(row, changedRight_)) + 1;
    std::copy(cells_.begin() + first, cells_.begin() + last, shown_.begin() + first);
  }
  changedBottom_ = changedRight_ = -1;
  changedTop_ = changedLeft_ = 0;
  return sent;
}

template <typename Differs>
bool Screen::sendRuns(int row, int first, int last, const std::vector<Cell>& cells,
                      Differs differs) {
  bool sent = false;
  int col = first;
  // Walks runs of differing cells. Differences at columns 2, 3 and 5 give one write for columns 2
  // to 3 and one for column 5.
  while (col <= last) {
    if (!differs(index(row, col))) {
      ++col;
      continue;
    }
    const int start = col;
    while (col <= last && differs(index(row, col))) ++col;
    terminal_->writeCells(row, start, std::span<const Cell>(&cells[index(row, start)],
                                                            static_cast<size_t>(col - start)));
    sent = true;
  }
  return sent;
}

void Screen::redraw() {
  if (terminal_ == nullptr) return;
  for (int row = 0; row < rows_; ++row) {
    // Compares the copy with blanks, not with the model, so changes not yet flushed are not sent.
    sendRuns(row, 0, cols_ - 1, shown_, [this](size_t i) { return shown_[i] != Cell{}; });
  }
  terminal_->present();
}

// A cursor off the screen is shown hidden until it is back. A terminal that
// never told its cursor gets the model's once something was drawn there,
// since drawing left its cursor at an unknown place.
void Screen::sendCursor() {
  const bool visible = shape_ != 0 && onScreen(cursorRow_, cursorCol_);
  if (visible != shownVisible_) {
    terminal_->showCursor(visible);
    shownVisible_ = visible;
  }
  const bool moved = cursorRow_ != shownRow_ || cursorCol_ != shownCol_;
  if (visible && (moved || (drawn_ && !cursorPlaced_))) {
    terminal_->setCursor(cursorRow_, cursorCol_);
    shownRow_ = cursorRow_;
    shownCol_ = cursorCol_;
    cursorPlaced_ = true;
  }
}

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

}  // namespace vk
