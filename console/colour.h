// Colour strings: the console's notation for attributes. A colour string is
// a list of pairs "foreground/background" separated by ","; pair k sets slot
// k of the colour table. Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

// Slots: 0 standard, 1 enhanced, 2 border, 3 background, 4 unselected, and
// more when a colour string names more.
using ColourTable = std::vector<uint8_t>;

// "W/N,N/W,N/N,N/N,N/W".
ColourTable DefaultColourTable();

// Sets the slots that the string names. Each side is made of the letters
// N 0, B 1, G 2, R 4, W 7 (combined) or a number of up to 6 digits (modulo
// 16); "+" anywhere in the pair makes the foreground bright, "*" the
// background. "I", "X" and "U" are accepted and change nothing. An empty pair
// keeps its slot; an empty string gives the default table; with two or three
// pairs, slot 4 takes the value of slot 1.
void ApplyColourString(ColourTable& table, std::string_view text);

// The table written back as a colour string, e.g. "W+/R,N/W*".
std::string ColourString(const ColourTable& table);

}  // namespace vk
