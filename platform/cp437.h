// Code page 437, the console's character set, against Unicode: the terminal
// speaks UTF-8, the screen cells hold code page bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vk::platform {

// The UTF-8 form of a character of the Basic Multilingual Plane.
void AppendUtf8(char32_t codePoint, std::string& out);

// The UTF-8 form of a cell's character. Control bytes show as the code page's
// graphic characters, so no cell can ever send a control byte to the terminal.
void AppendCp437AsUtf8(uint8_t ch, std::string& out);

// The code page byte (128-255) of a typed character above ASCII, if it has one.
std::optional<uint8_t> Cp437FromCodePoint(char32_t codePoint);

}  // namespace vk::platform
