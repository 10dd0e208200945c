// The screen operations: size, cursor, display nesting, boxes, text at a
// position, and saving and restoring regions. Rows and columns are 0-based
// from the top left cell; positions off the screen are accepted and the
// cells there are skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/value.h"

namespace vk::ops {

// Last row and last column; 0 when there is no screen.
int MAXROW();
int MAXCOL();
int ROW();
int COL();

// A position off the screen is kept; the cursor is shown hidden until it is back.
void SETPOS(int row, int col);

// Returns the previous shape; sets a new one of 0 (hidden) to 4 if given.
int SETCURSOR(std::optional<int> shape = std::nullopt);

void DISPBEGIN();
// Reaching 0 shows every change made since the first DISPBEGIN.
void DISPEND();
int DISPCOUNT();

// `frame`: a text of up to 9 bytes (corners and sides clockwise from the top
// left, then the fill; missing bytes repeat the last one, "" is nine blanks),
// the number 2 for double lines, anything else for single lines. `colour`: a
// colour string for this call only. The cursor ends at (top + 1, left + 1).
void DISPBOX(int top, int left, int bottom, int right, const Value& frame = Value::Nil(),
             std::optional<std::string_view> colour = std::nullopt);

// Writes the value's text cut at the row's right edge; the cursor ends after
// the whole text, even where it was cut.
void DISPOUTAT(int row, int col, const Value& value,
               std::optional<std::string_view> colour = std::nullopt);

// The region's cells, top row first, left to right: the character byte, then
// the attribute byte. Without arguments, the whole screen; with no screen "".
std::string SAVESCREEN(std::optional<int> top = std::nullopt, std::optional<int> left = std::nullopt,
                       std::optional<int> bottom = std::nullopt,
                       std::optional<int> right = std::nullopt);
void RESTSCREEN(int top, int left, int bottom, int right, std::string_view bytes);

}  // namespace vk::ops
