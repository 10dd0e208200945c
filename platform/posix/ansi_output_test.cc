/*
 * Checks the exact bytes that SgrForAttribute and AnsiOutput produce: the reordering of colour
 * bits, colour sequences only on change, code page characters as UTF-8, scrolling, and the cursor
 * and mouse mode switches.
 */
#include "platform/posix/ansi_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vk::platform {
namespace {

#define ESC "\x1b"

struct SgrCase {
  uint8_t attr;
  std::string sgr;
};

TEST(SgrForAttribute, MapsConsoleColoursToAnsiOrder) {
  const std::vector<SgrCase> cases = {
      {0x07, ESC "[0m"},          // the terminal's defaults
      {0x4F, ESC "[0;97;41m"},    // W+/R: bright white on red
      {0x1F, ESC "[0;97;44m"},    // W+/B: bright white on blue
      {0x70, ESC "[0;30;47m"},    // N/W
      {0x00, ESC "[0;30;40m"},    // N/N is really black
      {0x01, ESC "[0;34;40m"},    // blue
      {0x02, ESC "[0;32;40m"},    // green
      {0x03, ESC "[0;36;40m"},    // blue+green = cyan
      {0x04, ESC "[0;31;40m"},    // red
      {0x05, ESC "[0;35;40m"},    // red+blue = magenta
      {0x06, ESC "[0;33;40m"},    // red+green = yellow
      {0x0E, ESC "[0;93;40m"},    // bright yellow
      {0x87, ESC "[0;37;100m"},   // bright background
      {0xE1, ESC "[0;34;103m"},   // blue on bright yellow
  };
  for (const SgrCase& c : cases) EXPECT_EQ(SgrForAttribute(c.attr), c.sgr) << int(c.attr);
}

TEST(AnsiOutput, WritesCodePageCharactersAsUtf8AndColoursOnlyOnChange) {
  AnsiOutput out;
  // The three box-drawing cells share 0x4F, so one SGR comes before all three, and the 0x07 cell
  // switches back with a plain reset.
  const std::vector<Cell> run = {{0xDA, 0x4F}, {0xC4, 0x4F}, {0xBF, 0x4F}, {'x', 0x07}};
  // Positions are 0-based here and 1-based on the wire, so (9, 19) becomes [10;20H.
  out.moveTo(9, 19);
  out.cells(run);
  EXPECT_EQ(out.bytes(), ESC "[10;20H" ESC "[0;97;41m" "┌─┐" ESC "[0m" "x");
}

TEST(AnsiOutput, ControlBytesNeverReachTheTerminal) {
  AnsiOutput out;
  const std::vector<Cell> run = {{0x1B, 0x07}, {0x0A, 0x07}, {0x00, 0x07}, {0x7F, 0x07}};
  // The attribute in force is already 0x07, so resetColours writes nothing and the cells need no
  // SGR; clear makes sure the buffer starts empty either way.
  out.resetColours();
  out.clear();
  out.cells(run);
  EXPECT_EQ(out.bytes(), "←◙ ⌂");
}

TEST(AnsiOutput, ScrollIsALineFeedOnTheBottomRowInDefaultColours) {
  AnsiOutput out;
  // The cell leaves 0x4F in force. clear drops the bytes but not that state, so scrollUp must
  // still emit the reset before it moves.
  out.cells(std::vector<Cell>{{'a', 0x4F}});
  out.clear();
  out.scrollUp(24);
  EXPECT_EQ(out.bytes(), ESC "[0m" ESC "[25;1H\n");
}

TEST(AnsiOutput, CursorAndMouseModes) {
  AnsiOutput out;
  out.showCursor(false);
  out.mouseReporting(true);
  out.mouseReporting(false);
  out.showCursor(true);
  EXPECT_EQ(out.bytes(), ESC "[?25l" ESC "[?1000h" ESC "[?1006h" ESC "[?1006l" ESC "[?1000l" ESC
                             "[?25h");
}

}  // namespace
}  // namespace vk::platform
