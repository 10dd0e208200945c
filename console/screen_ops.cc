/*
 * Script operations on the single screen: cursor queries and placement, cursor shape, display
 * nesting, boxes, text at a position, and saving or restoring rectangles as pairs of character and
 * attribute bytes. Each operation that changes cells or the cursor opens a DisplayBatch, so it
 * flushes on return unless DISPBEGIN holds the nesting open. A colour string is applied for the
 * length of one call.
 */
#include "console/screen_ops.h"

#include <array>

#include "console/colour.h"
#include "console/screen.h"
#include "console/value_text.h"

namespace vk {
namespace {

using platform::Cell;

constexpr size_t kFrameBytes = 9;
constexpr int kMaxShape = 4;
constexpr std::string_view kSingleFrame = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";
constexpr std::string_view kDoubleFrame = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";

// A colour string in force for one call; the table as it was comes back after.
class ColourOverride {
 public:
  explicit ColourOverride(std::optional<std::string_view> colour) {
    if (!colour) return;
    kept_ = TheScreen().colours();
    ApplyColourString(TheScreen().colours(), *colour);
  }
  ~ColourOverride() {
    if (kept_) TheScreen().colours() = *kept_;
  }
  ColourOverride(const ColourOverride&) = delete;
  ColourOverride& operator=(const ColourOverride&) = delete;

 private:
  // This is set only when a colour was given, and then the destructor restores the table.
  std::optional<ColourTable> kept_;
};

// The eight border bytes, and the fill when there is a ninth.
std::string FrameBytes(const Value& frame) {
  // For a non-text frame, the number 2 picks the double set and any other value picks the single
  // set.
  if (!frame.isText()) {
    return std::string(frame.isNumber() && frame.asDouble() == 2 ? kDoubleFrame : kSingleFrame);
  }
  if (frame.text.empty()) return std::string(kFrameBytes, ' ');
  std::string bytes = frame.text.substr(0, kFrameBytes);
  // Short text repeats its last byte up to eight bytes, with no fill, so ab becomes a followed by
  // seven b. Text longer than nine bytes is cut.
  if (bytes.size() < 8) bytes.resize(8, bytes.back());
  return bytes;
}

void DrawFrame(int top, int left, int bottom, int right, const std::string& f, uint8_t attr) {
  Screen& screen = TheScreen();
  auto at = [&](int row, int col, char c) { screen.put(row, col, Cell{static_cast<uint8_t>(c), attr}); };
  if (top == bottom) {
    for (int col = left; col <= right; ++col) at(top, col, f[1]);
    return;
  }
  if (left == right) {
    for (int row = top; row <= bottom; ++row) at(row, left, f[3]);
    return;
  }
  // Byte order: 0 is top-left, 1 top, 2 top-right, 3 right side, 4 bottom-right, 5 bottom, 6
  // bottom-left and 7 left side.
  at(top, left, f[0]);
  at(top, right, f[2]);
  at(bottom, right, f[4]);
  at(bottom, left, f[6]);
  for (int col = left + 1; col < right; ++col) {
    at(top, col, f[1]);
    at(bottom, col, f[5]);
  }
  for (int row = top + 1; row < bottom; ++row) {
    at(row, right, f[3]);
    at(row, left, f[7]);
    if (f.size() > 8) {
      for (int col = left + 1; col < right; ++col) at(row, col, f[8]);
    }
  }
}

}  // namespace

namespace ops {

int MAXROW() { return TheScreen().rows() > 0 ? TheScreen().rows() - 1 : 0; }
int MAXCOL() { return TheScreen().cols() > 0 ? TheScreen().cols() - 1 : 0; }
int ROW() { return TheScreen().cursorRow(); }
int COL() { return TheScreen().cursorCol(); }

void SETPOS(int row, int col) {
  DisplayBatch batch;
  TheScreen().setCursor(row, col);
}

int SETCURSOR(std::optional<int> shape) {
  const int previous = TheScreen().cursorShape();
  // A missing or out-of-range shape changes nothing, and the previous shape is returned either
  // way.
  if (shape && *shape >= 0 && *shape <= kMaxShape) {
    DisplayBatch batch;
    TheScreen().setCursorShape(*shape);
  }
  return previous;
}

void DISPBEGIN() { TheScreen().begin(); }
void DISPEND() { TheScreen().end(); }
int DISPCOUNT() { return TheScreen().nesting(); }

void DISPBOX(int top, int left, int bottom, int right, const Value& frame,
             std::optional<std::string_view> colour) {
  DisplayBatch batch;
  // The override is declared after the batch, so the table is restored before the batch ends; the
  // drawn cells already hold their attribute.
  ColourOverride override(colour);
  DrawFrame(top, left, bottom, right, FrameBytes(frame), TheScreen().standardAttribute());
  TheScreen().setCursor(top + 1, left + 1);
}

void DISPOUTAT(int row, int col, const Value& value, std::optional<std::string_view> colour) {
  DisplayBatch batch;
  ColourOverride override(colour);
  Screen& screen = TheScreen();
  const std::string text = DisplayText(value);
  if (screen.onScreen(row, col)) screen.writeRun(row, col, text, screen.standardAttribute());
  // The cursor moves by the whole text, even past the edge. On 10 columns, 4 bytes written at
  // column 8 leave the cursor at column 12, where it is hidden.
  screen.setCursor(row, col + static_cast<int>(text.size()));
}

std::string SAVESCREEN(std::optional<int> top, std::optional<int> left, std::optional<int> bottom,
                       std::optional<int> right) {
  const Screen& screen = TheScreen();
  if (screen.rows() == 0) return {};
  const int t = top.value_or(0);
  const int l = left.value_or(0);
  // Missing bounds default to the whole screen, and off-screen cells read as blank pairs.
  const int b = bottom.value_or(MAXROW());
  const int r = right.value_or(MAXCOL());
  std::string bytes;
  for (int row = t; row <= b; ++row) {
    for (int col = l; col <= r; ++col) {
      const Cell cell = screen.cell(row, col);
      bytes += static_cast<char>(cell.ch);
      bytes += static_cast<char>(cell.attr);
    }
  }
  return bytes;
}

void RESTSCREEN(int top, int left, int bottom, int right, std::string_view bytes) {
  DisplayBatch batch;
  Screen& screen = TheScreen();
  size_t next = 0;
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      // Too few bytes end the restore early and leave the remaining cells as they were.
      if (next + 2 > bytes.size()) return;
      screen.put(row, col,
                 Cell{static_cast<uint8_t>(bytes[next]), static_cast<uint8_t>(bytes[next + 1])});
      next += 2;
    }
  }
}

}  // namespace ops
}  // namespace vk
