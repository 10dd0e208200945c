// The alert box's pure parts: message lines, options, colours and geometry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace vk {

// A line longer than this is wrapped.
inline constexpr size_t kAlertWrapWidth = 58;

// The message as lines: a list gives its text elements, neither split nor
// wrapped; anything else becomes a text (numbers without leading blanks,
// dates in the date format, NIL and others "NIL"), split at every ";" and
// wrapped at 58 characters, at the last blank or tab up to there.
std::vector<std::string> AlertMessageLines(const Value& message, std::string_view dateFormat);

// Splits at ";" and wraps (the text form of the message).
std::vector<std::string> AlertTextLines(std::string_view text);

// The non-empty text elements of a list; "Ok" when none remain.
std::vector<std::string> AlertOptions(const Value& options);

struct AlertColours {
  std::string normal = "W+/R";
  std::string highlight = "W+/B";
};

// The colours from a colour text "normal,highlight"; the defaults for an empty one.
AlertColours AlertColoursFrom(std::string_view colour);

struct AlertGeometry {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  std::vector<int> lineCols;    // column of each message line; line i stands in row top + 1 + i
  int optionRow = 0;
  std::vector<int> optionCols;  // where each option's leading blank stands
};

AlertGeometry AlertGeometryFor(const std::vector<std::string>& lines,
                               const std::vector<std::string>& options, int maxRow, int maxCol);

}  // namespace vk
