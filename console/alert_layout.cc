/*
 * Computes the alert box's contents and layout without touching the screen. ALERT calls
 * AlertMessageLines, AlertOptions and AlertColoursFrom on its raw arguments, then AlertGeometryFor
 * on the resulting lines and labels. The geometry therefore depends on the already wrapped lines
 * and filtered labels. Colour parsing checks each "fg/bg" part against a fixed list before turning
 * numbers into letters.
 */
#include "console/alert_layout.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "console/value_text.h"

namespace vk {
namespace {

constexpr std::string_view kDefaultOption = "Ok";
// Indexed by colour number 0 to 15 in ColourLetters.
constexpr std::array<std::string_view, 16> kColourNames = {
    "N", "B", "G", "BG", "R", "RB", "GR", "W", "N+", "B+", "G+", "BG+", "R+", "RB+", "GR+", "W+"};
// A part is checked against this list after blanks, '*' and '+' are removed and letters are
// upper-cased; it must equal an entry exactly, so "BG" passes and "GB" fails.
constexpr std::array<std::string_view, 24> kValidColours = {
    "0", "1", "2",  "3",  "4", "5", "6",  "7", "8", "9", "10", "11",
    "12", "13", "14", "15", "B", "BG", "G", "GR", "N", "R", "RB", "W"};

std::string Without(std::string_view text, std::string_view drop) {
  std::string kept;
  for (char c : text) {
    if (drop.find(c) == std::string_view::npos) kept += c;
  }
  return kept;
}

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Removes trailing blanks only, so a tab at a wrap point stays at the end of the first piece.
std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string TrimLeft(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string MessageText(const Value& message, std::string_view dateFormat) {
  switch (message.kind) {
    case ValueKind::Text: return message.text;
    case ValueKind::Integer:
    // Leading blanks of the displayed number are dropped.
    case ValueKind::Floating: return TrimLeft(DisplayText(message));
    case ValueKind::Date: return FormatDate(message.date, dateFormat);
    case ValueKind::Logical: return DisplayText(message);
    case ValueKind::Nil:
    case ValueKind::Array: break;
  }
  // Nil reaches this return, and so does an array; AlertMessageLines never passes an array here.
  return "NIL";
}

bool IsValidColour(std::string_view part) {
  std::string bare = Without(part, " *+");
  for (char& c : bare) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return std::find(kValidColours.begin(), kValidColours.end(), bare) != kValidColours.end();
}

// A valid part that starts with a digit names its colour by number.
std::string ColourLetters(const std::string& part) {
  // Must only be called on a part IsValidColour accepted, which keeps a numbered colour within 0
  // to 15 so the index is in range; a letter part is returned unchanged, case and '+' included.
  if (part.empty() || !std::isdigit(static_cast<unsigned char>(part[0]))) return part;
  size_t number = 0;
  for (char c : Without(part, " *+")) number = number * 10 + static_cast<size_t>(c - '0');
  return std::string(kColourNames[number]);
}

struct ColourPair {
  std::string fg;
  std::string bg;
};

ColourPair SplitPair(const std::string& pair, std::string_view defaultBackground) {
  const size_t slash = pair.find('/');
  // A missing '/' or one in first place leaves the whole text as the foreground: "/B" becomes
  // foreground "/B", which then fails validation.
  if (slash == std::string::npos || slash == 0) return {pair, std::string(defaultBackground)};
  return {pair.substr(0, slash), pair.substr(slash + 1)};
}

// Real division, so adding 0.5 and casting to int rounds halves up for non-negative values and
// truncates toward zero for negative ones.
double Half(int numerator) { return numerator / 2.0; }

}  // namespace

std::vector<std::string> AlertTextLines(std::string_view text) {
  std::vector<std::string> lines;
  // Every ';' ends a line: "a;" gives "a" and "", and an empty text gives one empty line.
  for (size_t start = 0;;) {
    const size_t semicolon = text.find(';', start);
    lines.emplace_back(text.substr(start, semicolon == text.npos ? text.npos : semicolon - start));
    if (semicolon == text.npos) break;
    start = semicolon + 1;
  }
  // The size is re-read on each pass, so a remainder inserted after line i is wrapped in turn.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() <= kAlertWrapWidth) continue;
    size_t cut = kAlertWrapWidth;
    while (cut > 0 && !IsBlankOrTab(lines[i][cut - 1])) --cut;
    if (cut == 0) cut = kAlertWrapWidth;
    // Only the first piece is trimmed; the remainder keeps any leading blanks.
    std::string rest = lines[i].substr(cut);
    lines[i] = TrimRight(lines[i].substr(0, cut));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(rest));
  }
  return lines;
}

std::vector<std::string> AlertMessageLines(const Value& message, std::string_view dateFormat) {
  // List elements are neither split nor wrapped, so a line longer than 58 makes the box wider.
  if (!message.isArray()) return AlertTextLines(MessageText(message, dateFormat));
  std::vector<std::string> lines;
  for (const Value& item : message.items) {
    if (item.isText()) lines.push_back(item.text);
  }
  return lines;
}

std::vector<std::string> AlertOptions(const Value& options) {
  std::vector<std::string> labels;
  if (options.isArray()) {
    for (const Value& item : options.items) {
      if (item.isText() && !item.text.empty()) labels.push_back(item.text);
    }
  }
  if (labels.empty()) labels.emplace_back(kDefaultOption);
  return labels;
}

AlertColours AlertColoursFrom(std::string_view colour) {
  AlertColours colours;
  if (colour.empty()) return colours;
  // All blanks are dropped first, so " W + / B , N / W " parses like "W+/B,N/W".
  const std::string text = Without(colour, " ");
  const size_t comma = text.find(',');
  const std::string normalPair = text.substr(0, comma);
  const std::string highlightPair = comma == std::string::npos ? "" : text.substr(comma + 1);

  // The normal pair defaults to an R background; when invalid, the output keeps its default
  // string, while W+ and R are kept here to derive the highlight.
  ColourPair normal = SplitPair(normalPair, "R");
  if (IsValidColour(normal.fg) && IsValidColour(normal.bg)) {
    normal = {ColourLetters(normal.fg), ColourLetters(normal.bg)};
    colours.normal = normal.fg + "/" + normal.bg;
  } else {
    normal = {"W+", "R"};
  }

  if (highlightPair.empty()) {
    // Without a highlight part, the highlight swaps the normal pair with '+' and '*' removed from
    // the new background: "N/W" gives "W/N" and "GR+" gives "R/GR".
    colours.highlight = normal.bg + "/" + Without(normal.fg, "+*");
    return colours;
  }
  // A highlight pair without '/' gets a B background, so "r" becomes "r/B"; an invalid pair keeps
  // the default highlight even when the normal pair was set.
  const ColourPair highlight = SplitPair(highlightPair, "B");
  if (IsValidColour(highlight.fg) && IsValidColour(highlight.bg)) {
    colours.highlight =
        ColourLetters(highlight.fg) + "/" + Without(ColourLetters(highlight.bg), "+*");
  }
  return colours;
}

AlertGeometry AlertGeometryFor(const std::vector<std::string>& lines,
                               const std::vector<std::string>& options, int maxRow, int maxCol) {
  const int lineCount = static_cast<int>(lines.size());
  int textWidth = 0;
  for (const std::string& line : lines) textWidth = std::max(textWidth, static_cast<int>(line.size()));
  int optionsWidth = 0;
  // Each option takes its label plus four columns: a blank on each side and a two-column gap after
  // it.
  for (const std::string& option : options) optionsWidth += static_cast<int>(option.size()) + 4;
  // Interior width: a lone line gets four extra columns. For 37- and 13-character lines with Quit,
  // Retry and Default (8+9+11=28), this is max(39, 30) = 39.
  const int width = std::max(textWidth + 2 + (lineCount == 1 ? 4 : 0), optionsWidth + 2);

  AlertGeometry g;
  // On bounds 24 by 79 with two lines: trunc(18/2 + 0.5) = 9, and bottom = 9 + 2 + 3 = 14.
  g.top = static_cast<int>(Half(maxRow - (lineCount + 4)) + 0.5);
  // trunc((79 - 41)/2 + 0.5) = 19 for width 39, giving right = 59; nothing clamps the box to the
  // screen.
  g.left = static_cast<int>(Half(maxCol - (width + 2)) + 0.5);
  g.bottom = g.top + lineCount + 3;
  g.right = g.left + width + 1;
  for (const std::string& line : lines) {
    // Centres each line: (39 - 37)/2 + 0.5 truncates to 1, so column 21; (39 - 13)/2 + 0.5
    // truncates to 13, so column 33.
    g.lineCols.push_back(g.left + 1 + static_cast<int>(Half(width - static_cast<int>(line.size())) + 0.5));
  }
  // Leaves one blank row between the last message line and the options.
  g.optionRow = g.top + lineCount + 2;
  // Here the half is truncated without adding 0.5: 19 + trunc(11/2) + 2 = 26, then 34 and 43.
  // Since the width is at least the option width plus 2, the first option never starts left of
  // left + 3.
  int col = g.left + static_cast<int>(Half(width - optionsWidth)) + 2;
  for (const std::string& option : options) {
    g.optionCols.push_back(col);
    col += static_cast<int>(option.size()) + 4;
  }
  return g;
}

}  // namespace vk
