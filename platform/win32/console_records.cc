/*
 * Maps console key and mouse records to the tool's input events. Key records first go through a
 * fixed table of named keys, with F2 to F10 computed instead of stored, and the first modifier
 * present picks the column. Keys outside the table take Alt letter and digit codes, then Ctrl
 * letter codes, then the record's own character. Mouse records become one of four actions at their
 * cell, and the wheel and other buttons are dropped.
 */
#include "platform/win32/console_records.h"

#include <array>

namespace vk::platform {
namespace {

// One row of the key table; 0 in a modifier column means the plain value.
struct KeyRow {
  // Virtual key the row matches; the other fields are the key codes for each modifier column.
  WORD virtualKey;
  int none;
  int leftAlt;
  int ctrl;
  int shift;
  int rightAlt;
};

constexpr std::array kKeyTable = {
    KeyRow{VK_RETURN, 13, 284, 10, 434, 284},   KeyRow{VK_ESCAPE, 27, 257, 27, 0, 421},
    KeyRow{VK_TAB, 9, 421, 404, 271, 421},      KeyRow{VK_BACK, 8, 270, 127, 0, 270},
    KeyRow{VK_UP, 5, 408, 397, 425, 408},       KeyRow{VK_DOWN, 24, 416, 401, 427, 416},
    KeyRow{VK_LEFT, 19, 411, 26, 424, 411},     KeyRow{VK_RIGHT, 4, 413, 2, 426, 413},
    KeyRow{VK_HOME, 1, 407, 29, 430, 407},      KeyRow{VK_END, 6, 415, 23, 431, 415},
    KeyRow{VK_PRIOR, 18, 409, 31, 432, 409},    KeyRow{VK_NEXT, 3, 417, 30, 433, 417},
    KeyRow{VK_INSERT, 22, 418, 402, 428, 418},  KeyRow{VK_DELETE, 7, 419, 403, 429, 419},
    KeyRow{VK_F1, 28, -30, -20, -10, -30},      KeyRow{VK_F11, -40, -46, -44, -42, -46},
    KeyRow{VK_F12, -41, -47, -45, -43, -47},    KeyRow{VK_MULTIPLY, 42, 311, 406, 0, 311},
    KeyRow{VK_ADD, 43, 334, 400, 0, 334},       KeyRow{VK_SUBTRACT, 45, 330, 398, 0, 330},
    KeyRow{VK_DIVIDE, 47, 420, 405, 0, 420},
};

// Alt with the letters A to Z.
constexpr std::array kAltLetters = {286, 304, 302, 288, 274, 289, 290, 291, 279,
                                    292, 293, 294, 306, 305, 280, 281, 272, 275,
                                    287, 276, 278, 303, 273, 301, 277, 300};

// Stored rows are searched first, so VK_F1, VK_F11 and VK_F12 come from the table and only F2 to
// F10 reach the computed branch.
std::optional<KeyRow> TableRow(WORD virtualKey) {
  for (const KeyRow& row : kKeyTable) {
    if (row.virtualKey == virtualKey) return row;
  }
  // F2 to F10 follow each other in every column.
  if (virtualKey >= VK_F2 && virtualKey <= VK_F10) {
    const int n = virtualKey - VK_F2;
    // For VK_F5, n is 3, which gives -4 plain, -34 with either Alt, -24 with Ctrl and -14 with
    // Shift.
    return KeyRow{virtualKey, -1 - n, -31 - n, -21 - n, -11 - n, -31 - n};
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> KeyCodeOf(const KEY_EVENT_RECORD& key) {
  // The unsigned cast keeps bytes above 127 positive, so a record carrying 0x84 returns 132 and
  // not a negative code.
  const auto ch = static_cast<unsigned char>(key.uChar.AsciiChar);
  const WORD vk = key.wVirtualKeyCode;
  if (!key.bKeyDown) {
    // Alt and digits on the numeric keypad: the composed character comes
    // with Alt going up.
    if (vk == VK_MENU && ch != 0) return ch;
    return std::nullopt;
  }
  const DWORD state = key.dwControlKeyState;
  const bool leftAlt = state & LEFT_ALT_PRESSED;
  const bool rightAlt = state & RIGHT_ALT_PRESSED;
  const bool ctrl = state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED);
  const bool shift = state & SHIFT_PRESSED;

  // Checked before the table lookup; without it, a Delete record carrying '.' would return
  // Delete's plain code 7.
  if (vk == VK_DELETE && ch == '.') return '.';
  if (const std::optional<KeyRow> row = TableRow(vk)) {
    // Ctrl with Shift and no Alt skips the columns: Tab gives 423, any other table key gives its
    // character, and with no character it gives nothing.
    if (!leftAlt && !rightAlt && ctrl && shift) {
      if (vk == VK_TAB) return 423;
      if (ch != 0) return ch;
      return std::nullopt;
    }
    // Left Alt wins over right Alt, Ctrl and Shift, so Ctrl with left Alt on Up takes the left Alt
    // column, 408.
    const int chosen = leftAlt    ? row->leftAlt
                       : rightAlt ? row->rightAlt
                       : ctrl     ? row->ctrl
                       : shift    ? row->shift
                                  : row->none;
    // A 0 in the chosen column falls back to the plain value, so Shift with Escape gives 27.
    return chosen != 0 ? chosen : row->none;
  }
  if (leftAlt || rightAlt) {
    // Indexed from 'A': 'D' is index 3, which gives 288.
    if (vk >= 'A' && vk <= 'Z') return kAltLetters[vk - 'A'];
    if (vk == '0') return 385;
    // Digits count up from 376 at '1', so '9' gives 376 + 8 = 384, while '0' has its own value,
    // 385.
    if (vk >= '1' && vk <= '9') return 376 + (vk - '1');
  }
  // Ctrl with a letter gives its place in the alphabet: 'C' gives 3.
  if (ctrl && vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
  if (ch != 0) return ch;
  return std::nullopt;
}

std::optional<InputEvent> MouseEventOf(const MOUSE_EVENT_RECORD& mouse) {
  // Wheel records never become events.
  if (mouse.dwEventFlags & (MOUSE_WHEELED | MOUSE_HWHEELED)) return std::nullopt;
  InputEvent event;
  event.kind = InputKind::Mouse;
  event.row = mouse.dwMousePosition.Y;
  event.col = mouse.dwMousePosition.X;
  const DWORD buttons = mouse.dwButtonState;
  // Movement is tested before the buttons, so dragging with a button held reports Move.
  if (mouse.dwEventFlags & MOUSE_MOVED) {
    event.mouse = MouseAction::Move;
  } else if (buttons & FROM_LEFT_1ST_BUTTON_PRESSED) {
    event.mouse = MouseAction::LeftDown;  // a double click counts as a press
  } else if (buttons & RIGHTMOST_BUTTON_PRESSED) {
    event.mouse = MouseAction::RightDown;
  } else if (buttons == 0) {
    event.mouse = MouseAction::Release;
  } else {
    return std::nullopt;  // a middle or extra button
  }
  return event;
}

}  // namespace vk::platform
