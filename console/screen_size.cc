/*
 * Applies the size rules: the smallest terminal that counts as a screen, and the clip on the
 * model's columns and total cells.
 */
#include "console/screen_size.h"

#include <algorithm>

namespace vk {
namespace {

constexpr int kSmallestRows = 2;
constexpr int kSmallestCols = 2;
constexpr int kLargestCols = 4096;
constexpr int kLargestCells = 1 << 21;

}  // namespace

bool TooSmallForTheBox(platform::TerminalSize size) {
  return size.rows < kSmallestRows || size.cols < kSmallestCols;
}

platform::TerminalSize ScreenModelSize(platform::TerminalSize terminal) {
  const int cols = std::min(terminal.cols, kLargestCols);
  // With zero columns there is no division; 40000 x 40000 gives 4096 columns and 2^21 / 4096 = 512
  // rows.
  const int rows = cols > 0 ? std::min(terminal.rows, kLargestCells / cols) : terminal.rows;
  return {rows, cols};
}

}  // namespace vk
