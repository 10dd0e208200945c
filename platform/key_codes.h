// The input codes that code above the terminal refers to by name. Keys give
// the codes of the console's key table; the break key and mouse events have
// codes of their own.
#pragma once

namespace vk {

inline constexpr int kKeyRight = 4;  // also Ctrl+D
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyLeft = 19;  // also Ctrl+S
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyShiftTab = 271;
inline constexpr int kKeyAltD = 288;
inline constexpr int kKeyAltC = 302;

// Ctrl+\ on a terminal, or a pending break (SIGHUP, SIGTERM).
inline constexpr int kBreakKey = 256;

inline constexpr int kMouseMove = 1001;
inline constexpr int kMouseLeftDown = 1002;
inline constexpr int kMouseLeftUp = 1003;
inline constexpr int kMouseRightDown = 1004;
inline constexpr int kMouseRightUp = 1005;

}  // namespace vk
