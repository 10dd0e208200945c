/*
 * Collects terminal output in one growing byte string: cursor moves, SGR colour changes and code
 * page 437 text as UTF-8. The attribute last written is remembered, so a run of cells emits a
 * colour sequence only when it changes; resetColours and scrollUp set it back to the default.
 */
#include "platform/posix/ansi_output.h"

#include "platform/cp437.h"

namespace vk::platform {
namespace {

constexpr uint8_t kDefaultAttribute = 0x07;

int AnsiColour(int consoleColour) {
  // Swaps bits 0 and 2 and keeps bit 1: console 1 (blue) gives ANSI 4, console 4 (red) gives 1,
  // and console 6 (red+green) gives 3.
  return ((consoleColour & 1) << 2) | (consoleColour & 2) | ((consoleColour & 4) >> 2);
}

}  // namespace

std::string SgrForAttribute(uint8_t attr) {
  if (attr == kDefaultAttribute) return "\x1b[0m";
  const int fg = AnsiColour(attr & 0x07) + ((attr & 0x08) != 0 ? 90 : 30);
  const int bg = AnsiColour((attr >> 4) & 0x07) + ((attr & 0x80) != 0 ? 100 : 40);
  return "\x1b[0;" + std::to_string(fg) + ";" + std::to_string(bg) + "m";
}

void AnsiOutput::moveTo(int row, int col) {
  bytes_ += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

void AnsiOutput::cells(std::span<const Cell> run) {
  for (const Cell& cell : run) {
    if (cell.attr != colour_) {
      bytes_ += SgrForAttribute(cell.attr);
      colour_ = cell.attr;
    }
    AppendCp437AsUtf8(cell.ch, bytes_);
  }
}

void AnsiOutput::showCursor(bool visible) { bytes_ += visible ? "\x1b[?25h" : "\x1b[?25l"; }

void AnsiOutput::scrollUp(int bottomRow) {
  resetColours();
  moveTo(bottomRow, 0);
  bytes_ += '\n';
}

void AnsiOutput::mouseReporting(bool on) {
  bytes_ += on ? "\x1b[?1000h\x1b[?1006h" : "\x1b[?1006l\x1b[?1000l";
}

void AnsiOutput::resetColours() {
  if (colour_ == kDefaultAttribute) return;
  bytes_ += "\x1b[0m";
  colour_ = kDefaultAttribute;
}

}  // namespace vk::platform
