/*
 * Parses colour strings and writes them back. ApplyColourString splits the text at commas and
 * passes each pair to PairAttribute, which turns it into one attribute byte. That byte goes into
 * the slot with the pair's index, and the table grows when a pair lies past its end. An attribute
 * keeps the foreground in its low nibble and the background in its high nibble. Bit 0x08 marks a
 * bright foreground and bit 0x80 a bright background. ColourString reverses this, writing one
 * letter code per side and '+' or '*' for the bright bits.
 */
#include "console/colour.h"

#include <array>
#include <cctype>
#include <optional>

namespace vk {
namespace {

constexpr uint8_t kBrightForeground = 0x08;
constexpr uint8_t kBrightBackground = 0x80;
constexpr size_t kMaxDigits = 6;

// Indexed by a side's three colour bits, so combined letters come out as one code: 2 | 4 = 6 is
// written "GR".
constexpr std::array<const char*, 8> kColourLetters = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};

int LetterColour(char c) {
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'N': return 0;
    case 'B': return 1;
    case 'G': return 2;
    case 'R': return 4;
    case 'W': return 7;
    default: return -1;
  }
}

// The attribute of one pair; nothing when the pair is empty.
std::optional<uint8_t> PairAttribute(std::string_view pair) {
  // side[0] collects the foreground and side[1], after '/', the background. Letters OR together,
  // so "BG" gives 1 | 2 = 3.
  int side[2] = {0, 0};
  int current = 0;
  bool any = false;
  uint8_t extra = 0;
  for (size_t i = 0; i < pair.size(); ++i) {
    const char c = pair[i];
    if (c == ' ') continue;
    any = true;
    if (c == '/') {
      current = 1;
    } else if (c == '+') {
      extra |= kBrightForeground;
    } else if (c == '*') {
      extra |= kBrightBackground;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      int number = 0;
      size_t digits = 0;
      for (; i < pair.size() && std::isdigit(static_cast<unsigned char>(pair[i])) &&
             digits < kMaxDigits;
           ++i, ++digits) {
        number = number * 10 + (pair[i] - '0');
      }
      // The digit loop stops on the first non-digit, and the outer ++i would skip it without this
      // step back. After six digits, a seventh digit starts a new number that is ORed into the
      // same side.
      --i;
      // "20" gives 20 % 16 = 4. A number of 8 or more sets bit 3, which on the background side
      // lands on the bright bit 0x80.
      side[current] |= number % 16;
    } else if (const int colour = LetterColour(c); colour >= 0) {
      side[current] |= colour;
    }
    // Any other letter ("I", "X", "U" among them) adds nothing.
  }
  if (!any) return std::nullopt;
  // Example: "W+/R" gives side[0] = 7, side[1] = 4 and extra = 0x08, so 0x07 | 0x40 | 0x08 = 0x4F.
  return static_cast<uint8_t>((side[0] | (side[1] << 4) | extra) & 0xFF);
}

}  // namespace

ColourTable DefaultColourTable() { return {0x07, 0x70, 0x00, 0x00, 0x70}; }

void ApplyColourString(ColourTable& table, std::string_view text) {
  if (text.empty()) {
    table = DefaultColourTable();
    return;
  }
  size_t slot = 0;
  for (size_t start = 0;; ++slot) {
    const size_t comma = text.find(',', start);
    const std::string_view pair =
        text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    if (const auto attr = PairAttribute(pair)) {
      // New slots between the old end and this one are filled with 0x00.
      if (slot >= table.size()) table.resize(slot + 1, 0x00);
      table[slot] = *attr;
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Empty pairs count here, so ",R/G" is two pairs and slot 1's 0x24 is copied into slot 4.
  const size_t pairs = slot + 1;
  if ((pairs == 2 || pairs == 3) && table.size() > 4) table[4] = table[1];
}

std::string ColourString(const ColourTable& table) {
  std::string text;
  for (size_t i = 0; i < table.size(); ++i) {
    const uint8_t attr = table[i];
    if (i > 0) text += ',';
    // Only three bits per side are written; the bright bits come out only as '+' and '*'.
    text += kColourLetters[attr & 0x07];
    if ((attr & kBrightForeground) != 0) text += '+';
    text += '/';
    text += kColourLetters[(attr >> 4) & 0x07];
    if ((attr & kBrightBackground) != 0) text += '*';
  }
  return text;
}

}  // namespace vk
