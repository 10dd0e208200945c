// The screen model: one per process, a grid of cells (character and
// attribute) mirrored onto the terminal, the cursor and its shape, the colour
// table and the display nesting.
//
// Lifecycle: detached (0 x 0, nothing shown) -> attached to the terminal by
// console start -> detached again by console end.
//
// Changes stay in memory while the display nesting is above 0. A flush sends
// the cells of the changed rectangle that differ from what the terminal was
// last given, so a cell the tool never drew is never written over with
// blanks. When the model scrolls, the terminal is made to scroll too, and the
// user's earlier lines move up with it instead of being redrawn.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/colour.h"
#include "platform/terminal.h"

namespace vk {

inline constexpr uint8_t kBlankAttribute = 0x07;

class Screen {
 public:
  // `cursorKnown`: the terminal told where its cursor stands. Otherwise the
  // cursor is taken to be at `cursor`, and the terminal's cursor is first
  // moved when something is drawn, so a run that draws nothing moves nothing.
  void attach(platform::Terminal& terminal, int rows, int cols, platform::CursorPosition cursor,
              bool cursorKnown = true);
  // Flushes, leaves the terminal's cursor at the model's (unless nothing was
  // ever drawn on a terminal that did not tell its cursor), gives the
  // terminal back.
  void detach();

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  bool onScreen(int row, int col) const;

  // Off-screen cells read as blanks and are not written.
  platform::Cell cell(int row, int col) const;
  void put(int row, int col, platform::Cell cell);
  // Consecutive cells of one row; what passes the right edge is cut.
  void writeRun(int row, int col, std::string_view text, uint8_t attr);
  // The top row is lost; the new bottom row is blank in `fillAttr`.
  void scrollUp(uint8_t fillAttr);

  int cursorRow() const { return cursorRow_; }
  int cursorCol() const { return cursorCol_; }
  void setCursor(int row, int col);
  // 0 hidden, 1 normal, 2-4 larger shapes; the terminal only shows or hides.
  int cursorShape() const { return shape_; }
  void setCursorShape(int shape) { shape_ = shape; }

  ColourTable& colours() { return colours_; }
  uint8_t standardAttribute() const { return colours_.empty() ? kBlankAttribute : colours_[0]; }

  int nesting() const { return nesting_; }
  void begin() { ++nesting_; }
  // Reaching 0 flushes; below 0 it does not go.
  void end();
  // Sends pending changes when the nesting is 0.
  void flush();
  // Sends again every cell the terminal was given other than the blanks it
  // starts with, after others may have written over the screen (a stop and
  // continue). What the tool never drew is left as it is.
  void redraw();

 private:
  size_t index(int row, int col) const { return static_cast<size_t>(row * cols_ + col); }
  void markChanged(int row, int col);
  // True when it sent anything to the terminal.
  bool sendChangedCells();
  // Sends each run of the row's cells from column `first` to `last` for
  // which `differs` holds, as `cells` has them.
  template <typename Differs>
  bool sendRuns(int row, int first, int last, const std::vector<platform::Cell>& cells,
                Differs differs);
  void sendCursor();

  platform::Terminal* terminal_ = nullptr;
  int rows_ = 0;
  int cols_ = 0;
  std::vector<platform::Cell> cells_;
  std::vector<platform::Cell> shown_;  // what the terminal was last given
  int changedTop_ = 0, changedLeft_ = 0, changedBottom_ = -1, changedRight_ = -1;
  int pendingScrolls_ = 0;
  int cursorRow_ = 0;
  int cursorCol_ = 0;
  int shape_ = 1;
  bool shownVisible_ = true;
  bool cursorPlaced_ = true;  // the terminal's cursor is known to stand at shownRow_/shownCol_
  bool drawn_ = false;        // cells or scrolls were sent since attach
  int shownRow_ = 0;
  int shownCol_ = 0;
  ColourTable colours_ = DefaultColourTable();
  int nesting_ = 0;
};

Screen& TheScreen();

// Every operation that changes cells or the cursor runs inside its own
// nesting level, so that outside an explicit DISPBEGIN it shows at once.
class DisplayBatch {
 public:
  DisplayBatch() { TheScreen().begin(); }
  ~DisplayBatch() { TheScreen().end(); }
  DisplayBatch(const DisplayBatch&) = delete;
  DisplayBatch& operator=(const DisplayBatch&) = delete;
};

}  // namespace vk
