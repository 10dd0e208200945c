#include "platform/posix/key_decoder.h"

#include <array>
#include <vector>

#include "platform/cp437.h"

namespace vk::platform {
namespace {

constexpr char kEsc = '\x1b';
constexpr size_t kLongestSequence = 64;

// The keys whose code depends on the modifiers held, in the order of kCodes.
enum NamedKey {
  kEnter, kEscape, kTab, kBackspace, kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp,
  kPageDown, kInsert, kDelete, kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
};

// A 0 means: the code without modifiers.
struct KeyCodes {
  int none, alt, ctrl, shift;
};

constexpr std::array<KeyCodes, 26> kCodes = {{
    {13, 284, 10, 434},     // Enter
    {27, 257, 27, 0},       // Esc
    {9, 421, 404, 271},     // Tab
    {8, 270, 127, 0},       // Backspace
    {5, 408, 397, 425},     // Up
    {24, 416, 401, 427},    // Down
    {19, 411, 26, 424},     // Left
    {4, 413, 2, 426},       // Right
    {1, 407, 29, 430},      // Home
    {6, 415, 23, 431},      // End
    {18, 409, 31, 432},     // Page Up
    {3, 417, 30, 433},      // Page Down
    {22, 418, 402, 428},    // Insert
    {7, 419, 403, 429},     // Delete
    {28, -30, -20, -10},    // F1
    {-1, -31, -21, -11},    // F2
    {-2, -32, -22, -12},    // F3
    {-3, -33, -23, -13},    // F4
    {-4, -34, -24, -14},    // F5
    {-5, -35, -25, -15},    // F6
    {-6, -36, -26, -16},    // F7
    {-7, -37, -27, -17},    // F8
    {-8, -38, -28, -18},    // F9
    {-9, -39, -29, -19},    // F10
    {-40, -46, -44, -42},   // F11
    {-41, -47, -45, -43},   // F12
}};

constexpr int kCtrlShiftTab = 423;

// Alt + A..Z and Alt + 0..9.
constexpr std::array<int, 26> kAltLetters = {286, 304, 302, 288, 274, 289, 290, 291, 279,
                                             292, 293, 294, 306, 305, 280, 281, 272, 275,
                                             287, 276, 278, 303, 273, 301, 277, 300};
constexpr int kAltZero = 385;
constexpr int kAltOne = 376;

// xterm modifier parameter: 1 + the sum of Shift 1, Alt 2, Ctrl 4, Meta 8.
constexpr int kModShift = 1;
constexpr int kModAlt = 2 | 8;
constexpr int kModCtrl = 4;

DecodedInput Key(int code, size_t consumed) {
  DecodedInput d;
  d.status = DecodedInput::Status::Event;
  d.event.kind = InputKind::Key;
  d.event.key = code;
  d.consumed = consumed;
  return d;
}

DecodedInput Ignored(size_t consumed) {
  DecodedInput d;
  d.status = DecodedInput::Status::Ignored;
  d.consumed = consumed;
  return d;
}

DecodedInput NeedMore() { return {}; }

DecodedInput Mouse(MouseAction action, int row, int col, size_t consumed) {
  DecodedInput d;
  d.status = DecodedInput::Status::Event;
  d.event.kind = InputKind::Mouse;
  d.event.mouse = action;
  d.event.row = row;
  d.event.col = col;
  d.consumed = consumed;
  return d;
}

// Modifier bits from the xterm parameter (absent or 1: none).
int ModifierBits(int parameter) { return parameter > 1 ? parameter - 1 : 0; }

// Alt before Ctrl before Shift; Ctrl and Shift together give only Ctrl+Shift+Tab.
DecodedInput NamedKeyEvent(NamedKey key, int modifierBits, size_t consumed) {
  const KeyCodes& codes = kCodes[key];
  const bool alt = (modifierBits & kModAlt) != 0;
  const bool ctrl = (modifierBits & kModCtrl) != 0;
  const bool shift = (modifierBits & kModShift) != 0;
  if (!alt && ctrl && shift) {
    return key == kTab ? Key(kCtrlShiftTab, consumed) : Ignored(consumed);
  }
  const int code = alt ? codes.alt : ctrl ? codes.ctrl : shift ? codes.shift : codes.none;
  return Key(code != 0 ? code : codes.none, consumed);
}

std::optional<NamedKey> KeyOfFinal(char final) {
  switch (final) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return kF1;
    case 'Q': return kF2;
    case 'R': return kF3;
    case 'S': return kF4;
    default: return std::nullopt;
  }
}

// The VT220 forms ESC [ n ~.
std::optional<NamedKey> KeyOfTildeNumber(int n) {
  switch (n) {
    case 1: case 7: return kHome;
    case 2: return kInsert;
    case 3: return kDelete;
    case 4: case 8: return kEnd;
    case 5: return kPageUp;
    case 6: return kPageDown;
    case 11: return kF1;
    case 12: return kF2;
    case 13: return kF3;
    case 14: return kF4;
    case 15: return kF5;
    case 17: return kF6;
    case 18: return kF7;
    case 19: return kF8;
    case 20: return kF9;
    case 21: return kF10;
    case 23: return kF11;
    case 24: return kF12;
    default: return std::nullopt;
  }
}

struct ControlSequence {
  char marker = 0;          // '<', '?', '>' or '=' after the '[', else 0
  std::vector<int> params;  // empty parameters count as 0
  char final = 0;
  size_t length = 0;        // bytes from the ESC through the final byte
};

enum class Scan { Found, Incomplete, Malformed };

// Reads ESC [ marker? params intermediates? final from the front of bytes.
Scan ScanControlSequence(std::string_view bytes, ControlSequence& seq) {
  size_t i = 2;
  if (i < bytes.size() && (bytes[i] == '<' || bytes[i] == '?' || bytes[i] == '>' || bytes[i] == '=')) {
    seq.marker = bytes[i++];
  }
  int current = 0;
  bool any = false;
  for (; i < bytes.size() && i < kLongestSequence; ++i) {
    const char c = bytes[i];
    if (c >= '0' && c <= '9') {
      if (current < 100000) current = current * 10 + (c - '0');
      any = true;
    } else if (c == ';') {
      seq.params.push_back(current);
      current = 0;
      any = true;
    } else if (c >= 0x20 && c <= 0x2F) {
      // an intermediate byte: carries nothing the tool uses
    } else if (c >= 0x40 && c <= 0x7E) {
      if (any) seq.params.push_back(current);
      seq.final = c;
      seq.length = i + 1;
      return Scan::Found;
    } else {
      seq.length = i;
      return Scan::Malformed;
    }
  }
  if (i >= kLongestSequence) {
    seq.length = i;
    return Scan::Malformed;
  }
  return Scan::Incomplete;
}

int Param(const ControlSequence& seq, size_t index, int fallback) {
  return index < seq.params.size() ? seq.params[index] : fallback;
}

DecodedInput SgrMouse(const ControlSequence& seq) {
  if (seq.params.size() != 3 || (seq.final != 'M' && seq.final != 'm')) return Ignored(seq.length);
  const int buttons = seq.params[0];
  const int row = seq.params[2] - 1;
  const int col = seq.params[1] - 1;
  if ((buttons & 64) != 0) return Ignored(seq.length);  // wheel
  if (seq.final == 'm') return Mouse(MouseAction::Release, row, col, seq.length);
  if ((buttons & 32) != 0) return Mouse(MouseAction::Move, row, col, seq.length);
  switch (buttons & 3) {
    case 0: return Mouse(MouseAction::LeftDown, row, col, seq.length);
    case 2: return Mouse(MouseAction::RightDown, row, col, seq.length);
    default: return Ignored(seq.length);  // middle button
  }
}

// ESC [ M b x y, each a byte offset by 32: what a terminal without SGR reports.
DecodedInput X10Mouse(std::string_view bytes, bool complete) {
  if (bytes.size() < 6) return complete ? Ignored(bytes.size()) : NeedMore();
  const int buttons = static_cast<unsigned char>(bytes[3]) - 32;
  const int col = static_cast<unsigned char>(bytes[4]) - 33;
  const int row = static_cast<unsigned char>(bytes[5]) - 33;
  if ((buttons & 64) != 0) return Ignored(6);
  if ((buttons & 32) != 0) return Mouse(MouseAction::Move, row, col, 6);
  switch (buttons & 3) {
    case 0: return Mouse(MouseAction::LeftDown, row, col, 6);
    case 2: return Mouse(MouseAction::RightDown, row, col, 6);
    case 3: return Mouse(MouseAction::Release, row, col, 6);
    default: return Ignored(6);
  }
}

DecodedInput ControlSequenceInput(std::string_view bytes, bool complete) {
  // The Linux console's F1-F5: ESC [ [ A..E.
  if (bytes.size() >= 3 && bytes[2] == '[') {
    if (bytes.size() < 4) return complete ? Key(27, 1) : NeedMore();
    const char c = bytes[3];
    if (c >= 'A' && c <= 'E') return NamedKeyEvent(static_cast<NamedKey>(kF1 + (c - 'A')), 0, 4);
    return Ignored(4);
  }
  if (bytes.size() >= 3 && bytes[2] == 'M') return X10Mouse(bytes, complete);
  ControlSequence seq;
  switch (ScanControlSequence(bytes, seq)) {
    case Scan::Incomplete:
      if (!complete) return NeedMore();
      // Only "ESC [" came: the Esc key, and the '[' is typed on its own.
      return bytes.size() == 2 ? Key(27, 1) : Ignored(bytes.size());
    case Scan::Malformed: return Ignored(seq.length);
    case Scan::Found: break;
  }
  if (seq.marker == '<') return SgrMouse(seq);
  if (seq.marker != 0) return Ignored(seq.length);
  if (seq.final == 'Z') return Key(kCodes[kTab].shift, seq.length);
  if (seq.final == '~') {
    const auto key = KeyOfTildeNumber(Param(seq, 0, 0));
    if (!key) return Ignored(seq.length);
    return NamedKeyEvent(*key, ModifierBits(Param(seq, 1, 1)), seq.length);
  }
  const auto key = KeyOfFinal(seq.final);
  // Parameters other than "1;modifier" (a late cursor report, for one) are no key.
  if (!key || Param(seq, 0, 1) != 1 || seq.params.size() > 2) return Ignored(seq.length);
  return NamedKeyEvent(*key, ModifierBits(Param(seq, 1, 1)), seq.length);
}

// ESC O final, or ESC O modifier final as some terminals send.
DecodedInput Ss3Input(std::string_view bytes, bool complete) {
  size_t i = 2;
  int modifier = 1;
  if (i < bytes.size() && bytes[i] >= '1' && bytes[i] <= '9') modifier = bytes[i++] - '0';
  if (i >= bytes.size()) {
    if (!complete) return NeedMore();
    return bytes.size() == 2 ? Key(kAltLetters['O' - 'A'], 2) : Ignored(bytes.size());
  }
  const auto key = KeyOfFinal(bytes[i]);
  if (!key) return Ignored(i + 1);
  return NamedKeyEvent(*key, ModifierBits(modifier), i + 1);
}

// ESC and one more byte: Alt held with that key, as xterm sends it.
DecodedInput AltInput(std::string_view bytes) {
  const char c = bytes[1];
  if (c >= 'a' && c <= 'z') return Key(kAltLetters[static_cast<size_t>(c - 'a')], 2);
  if (c >= 'A' && c <= 'Z') return Key(kAltLetters[static_cast<size_t>(c - 'A')], 2);
  if (c == '0') return Key(kAltZero, 2);
  if (c >= '1' && c <= '9') return Key(kAltOne + (c - '1'), 2);
  if (c == '\r') return NamedKeyEvent(kEnter, kModAlt, 2);
  if (c == '\t') return NamedKeyEvent(kTab, kModAlt, 2);
  if (c == 0x7F || c == 0x08) return NamedKeyEvent(kBackspace, kModAlt, 2);
  // Anything else: the Esc key, and the next byte on its own.
  return Key(27, 1);
}

DecodedInput EscapeInput(std::string_view bytes, bool complete) {
  if (bytes.size() == 1) return complete ? Key(27, 1) : NeedMore();
  if (bytes[1] == '[') return ControlSequenceInput(bytes, complete);
  if (bytes[1] == 'O') return Ss3Input(bytes, complete);
  return AltInput(bytes);
}

// A UTF-8 character, as the code page byte that has it.
DecodedInput Utf8Input(std::string_view bytes, bool complete) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  size_t length = 0;
  char32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return Ignored(1);
  }
  for (size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return complete ? Ignored(i) : NeedMore();
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return Ignored(i);
    cp = (cp << 6) | (next & 0x3F);
  }
  const auto byte = Cp437FromCodePoint(cp);
  return byte ? Key(*byte, length) : Ignored(length);
}

}  // namespace

DecodedInput DecodeInput(std::string_view bytes, bool complete) {
  const auto b = static_cast<unsigned char>(bytes[0]);
  if (b == kEsc) return EscapeInput(bytes, complete);
  if (b == 0x00) return Ignored(1);  // Ctrl+Space: a key without a character
  if (b == 0x7F || b == 0x08) return Key(kCodes[kBackspace].none, 1);
  if (b == 0x1C) return Key(kBreakKey, 1);  // Ctrl+\ stands for Ctrl+Break
  if (b < 0x80) return Key(b, 1);
  return Utf8Input(bytes, complete);
}

std::optional<CursorPosition> TakeCursorReport(std::string& buffer) {
  for (size_t start = buffer.find(kEsc); start != std::string::npos;
       start = buffer.find(kEsc, start + 1)) {
    if (start + 1 >= buffer.size() || buffer[start + 1] != '[') continue;
    ControlSequence seq;
    const std::string_view rest = std::string_view(buffer).substr(start);
    if (ScanControlSequence(rest, seq) != Scan::Found) continue;
    if (seq.final != 'R' || seq.marker != 0 || seq.params.size() != 2) continue;
    const CursorPosition position{seq.params[0] - 1, seq.params[1] - 1};
    buffer.erase(start, seq.length);
    return position;
  }
  return std::nullopt;
}

}  // namespace vk::platform
