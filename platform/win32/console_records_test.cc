/*
 * Tests the record conversion. The key cases go through the table, the modifier order, the
 * computed function keys, the Alt and Ctrl letter and digit codes and the character fallback. The
 * mouse cases check the event position and the mapping of each button state to an action.
 */
#include "platform/win32/console_records.h"

#include <gtest/gtest.h>

namespace vk::platform {
namespace {

// Builds a key-down record with a repeat count of 1 unless told otherwise.
KEY_EVENT_RECORD Key(WORD virtualKey, char ch, DWORD state = 0, bool down = true) {
  KEY_EVENT_RECORD key{};
  key.bKeyDown = down;
  key.wRepeatCount = 1;
  key.wVirtualKeyCode = virtualKey;
  key.uChar.AsciiChar = ch;
  key.dwControlKeyState = state;
  return key;
}

constexpr DWORD kLeftAlt = LEFT_ALT_PRESSED;
constexpr DWORD kRightAlt = RIGHT_ALT_PRESSED;
// Only left Ctrl is used, which is enough because KeyCodeOf tests either Ctrl flag.
constexpr DWORD kCtrl = LEFT_CTRL_PRESSED;
constexpr DWORD kShift = SHIFT_PRESSED;

// Each case pairs a record with its expected code; std::nullopt marks records that must give no
// key.
TEST(ConsoleRecordsTest, KeysFollowTheKeyTableAndTheModifierOrder) {
  const struct {
    KEY_EVENT_RECORD key;
    std::optional<int> code;
  } cases[] = {
      {Key(VK_RETURN, '\r'), 13},
      {Key(VK_ESCAPE, 27), 27},
      {Key(VK_TAB, '\t', kShift), 271},
      {Key(VK_TAB, 0, kCtrl | kShift), 423},
      {Key(VK_ESCAPE, 0, kShift), 27},  // 0 in the Shift column: the plain value
      {Key(VK_UP, 0, kCtrl | kLeftAlt), 408},  // left Alt before Ctrl
      {Key(VK_LEFT, 0, kRightAlt | kShift), 411},
      {Key(VK_LEFT, 0, kCtrl), 26},
      {Key(VK_NEXT, 0), 3},
      {Key(VK_F1, 0), 28},
      {Key(VK_F2, 0), -1},
      {Key(VK_F10, 0, kShift), -19},
      {Key(VK_F12, 0, kLeftAlt), -47},
      {Key(VK_MULTIPLY, '*', kShift), 42},
      {Key(VK_DELETE, '.'), 46},
      {Key(VK_DELETE, 0), 7},
      {Key('D', 'd', kLeftAlt), 288},
      {Key('C', 'c', kRightAlt), 302},
      {Key('0', '0', kLeftAlt), 385},
      {Key('9', '9', kLeftAlt), 384},
      {Key('C', 3, kCtrl), 3},
      {Key('A', 'A', kShift), 'A'},
      {Key(VK_OEM_7, static_cast<char>(0x84)), 0x84},
      {Key(VK_SHIFT, 0, kShift), std::nullopt},
      {Key(VK_UP, 0, kCtrl | kShift), std::nullopt},
      {Key('A', 'a', 0, false), std::nullopt},
      {Key(VK_MENU, static_cast<char>(0x82), 0, false), 0x82},  // Alt+1 3 0 on the keypad
  };
  // On a failure the message names the virtual key, since the cases themselves are unnamed.
  for (const auto& c : cases) {
    EXPECT_EQ(KeyCodeOf(c.key), c.code) << "virtual key " << c.key.wVirtualKeyCode;
  }
}

TEST(ConsoleRecordsTest, MouseRecordsBecomeMovesPressesAndReleases) {
  // The position is fixed at X 7 and Y 3, so every event must report row 3 and column 7.
  const auto event = [](DWORD buttons, DWORD flags) {
    MOUSE_EVENT_RECORD mouse{};
    mouse.dwMousePosition = COORD{7, 3};
    mouse.dwButtonState = buttons;
    mouse.dwEventFlags = flags;
    return MouseEventOf(mouse);
  };
  const auto move = event(0, MOUSE_MOVED);
  ASSERT_TRUE(move);
  EXPECT_EQ(move->mouse, MouseAction::Move);
  EXPECT_EQ(move->row, 3);
  EXPECT_EQ(move->col, 7);
  EXPECT_EQ(event(FROM_LEFT_1ST_BUTTON_PRESSED, 0)->mouse, MouseAction::LeftDown);
  EXPECT_EQ(event(FROM_LEFT_1ST_BUTTON_PRESSED, DOUBLE_CLICK)->mouse, MouseAction::LeftDown);
  EXPECT_EQ(event(RIGHTMOST_BUTTON_PRESSED, 0)->mouse, MouseAction::RightDown);
  EXPECT_EQ(event(0, 0)->mouse, MouseAction::Release);
  // A wheel record gives no event at all, not even a Move.
  EXPECT_FALSE(event(0, MOUSE_WHEELED));
}

}  // namespace
}  // namespace vk::platform
