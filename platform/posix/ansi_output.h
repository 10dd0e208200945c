// The byte stream that draws on an ANSI (xterm-compatible) terminal:
// absolute cursor addressing, SGR colours from console attributes, code page
// 437 characters as UTF-8. Gathers bytes only; the terminal sends them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/terminal.h"

namespace vk::platform {

// The SGR sequence for a console attribute. Console colour bits are blue 1,
// green 2, red 4; ANSI's are red 1, green 2, blue 4. Bit 3 selects the bright
// foreground, bit 7 the bright background. 0x07 is the terminal's default.
std::string SgrForAttribute(uint8_t attr);

class AnsiOutput {
 public:
  void moveTo(int row, int col);
  void cells(std::span<const Cell> run);
  void showCursor(bool visible);
  // A line feed on the bottom row, in default colours, so the new line is blank.
  void scrollUp(int bottomRow);
  void mouseReporting(bool on);
  // Back to the default colours; the next cell sets its colour again.
  void resetColours();

  const std::string& bytes() const { return bytes_; }
  void clear() { bytes_.clear(); }

 private:
  std::string bytes_;
  int colour_ = 0x07;  // the attribute in force; a terminal starts in its defaults
};

}  // namespace vk::platform
