/*
 * Shows a framed message box with a row of options and waits for the user to pick one. ALERT turns
 * its arguments into wrapped lines, option labels, colours, a waiting time and a geometry through
 * the layout functions. It then closes the caller's open display batches, saves the cursor and the
 * cells under the box, draws the frame and message, and hands over to Choose. Choose redraws the
 * option row on each pass and reads one event at a time until an option, Esc or an outside stop
 * ends the wait. ALERT then puts back the cells, the cursor shape, the position and the same
 * number of batches.
 */
#include "console/alert.h"

#include <cctype>

#include "base/run_state.h"
#include "base/switches.h"
#include "console/alert_layout.h"
#include "console/input.h"
#include "console/screen_ops.h"
#include "platform/key_codes.h"
#include "settings/settings.h"

namespace vk::ops {
namespace {

// Handed unchanged to DISPBOX as the frame text for the box's outline.
constexpr std::string_view kFrame = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3 ";
constexpr int kAllEvents = 255;

// When this switch is set, ALERT returns nothing at once and draws nothing.
bool AlertsOff() { return TheCommandLine().switches.noAlert; }

// Positions past the end yield a shared static nil, so callers may leave off trailing optional
// arguments; the returned reference stays valid because the nil is static.
const Value& Arg(const std::vector<Value>& args, size_t index) {
  static const Value nil;
  return index < args.size() ? args[index] : nil;
}

// Every label is drawn padded by one blank on each side in the normal colour, then the current one
// is drawn again highlighted, which also clears the highlight left from the previous pass.
void DrawOptions(const AlertGeometry& g, const std::vector<std::string>& options,
                 const AlertColours& colours, size_t current) {
  for (size_t i = 0; i < options.size(); ++i) {
    DISPOUTAT(g.optionRow, g.optionCols[i], Value::Text(" " + options[i] + " "), colours.normal);
  }
  DISPOUTAT(g.optionRow, g.optionCols[current], Value::Text(" " + options[current] + " "),
            colours.highlight);
}

// The option (1-based) under a click, 0 for none: the blanks around a label count.
int ClickedOption(const AlertGeometry& g, const std::vector<std::string>& options) {
  if (MROW() != g.optionRow) return 0;
  for (size_t i = 0; i < options.size(); ++i) {
    const int first = g.optionCols[i];
    // The hit range runs from the leading blank to the trailing blank: " Retry " at column 34 has
    // a 5-letter label, so columns 34 to 40 select it and 41 does not.
    if (MCOL() >= first && MCOL() <= first + static_cast<int>(options[i].size()) + 1) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

int OptionByLetter(int code, const std::vector<std::string>& options) {
  // Only the low byte of the code is compared, without regard to case, with each label's first
  // character; the first matching label wins, so with Save, Skip and Quit an 's' gives 1.
  const int letter = std::toupper(code & 0xFF);
  for (size_t i = 0; i < options.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(options[i][0])) == letter) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

// The chosen option, 0 for Esc; nothing when a stop from outside ended the
// wait, which no option stands for.
std::optional<int> Choose(const AlertGeometry& g, const std::vector<std::string>& options,
                          const AlertColours& colours, double waitSeconds) {
  const size_t count = options.size();
  // The first option starts highlighted, so an immediate Enter or timeout gives 1.
  size_t current = 0;
  for (;;) {
    DrawOptions(g, options, colours, current);
    const int code = INKEY(Value::Floating(waitSeconds, 10, 3), Value::Integer(kAllEvents));
    // A 0 code without an outside stop is taken as the end of the waiting time and falls to the
    // case below.
    if (code == 0 && TheRunState().stoppedFromOutside()) return std::nullopt;
    int chosen = 0;
    switch (code) {
      case 0:
      case kKeyEnter:
      case kKeySpace: return static_cast<int>(current) + 1;
      case kKeyEsc: return 0;
      case kMouseLeftDown: chosen = ClickedOption(g, options); break;
      case kKeyLeft:
      case kKeyShiftTab:
        if (count > 1) {
          // Wraps around: with three options, Left from the first (0) moves to the last (2).
          current = current == 0 ? count - 1 : current - 1;
          // Once the user moves the highlight, the time limit is dropped and later waits are
          // unbounded.
          waitSeconds = 0;
        }
        break;
      case kKeyRight:
      case kKeyTab:
        if (count > 1) {
          current = current + 1 == count ? 0 : current + 1;
          waitSeconds = 0;
        }
        break;
      default: chosen = OptionByLetter(code, options); break;
    }
    // A zero here, from an unmatched key, a miss or a move, means keep waiting and redraw.
    if (chosen != 0) return chosen;
  }
}

}  // namespace

std::optional<int> ALERT(const std::vector<Value>& args) {
  if (AlertsOff() || args.empty()) return std::nullopt;
  const std::vector<std::string> lines = AlertMessageLines(args[0], TheSettings().DateFormat);
  const std::vector<std::string> options = AlertOptions(Arg(args, 1));
  const Value& colour = Arg(args, 2);
  // A non-text colour keeps the defaults, W+/R normal and W+/B highlight.
  const AlertColours colours = colour.isText() ? AlertColoursFrom(colour.text) : AlertColours{};
  // A missing or non-numeric waiting time becomes 0, meaning no limit.
  const double waitSeconds = Arg(args, 3).isNumber() ? Arg(args, 3).asDouble() : 0.0;
  const AlertGeometry g = AlertGeometryFor(lines, options, MAXROW(), MAXCOL());

  // The caller's display batches are closed so that the box shows at once,
  // and reopened afterwards.
  int batches = 0;
  // Counts how many batches were open so the same number can be reopened on the way out.
  for (; DISPCOUNT() > 0; ++batches) DISPEND();
  const int row = ROW();
  const int col = COL();
  // Hides the cursor while the box is up; the shape it returns is kept and restored afterwards.
  const int shape = SETCURSOR(0);
  // Saved before anything is drawn, so restoring it later brings back exactly what the box
  // covered.
  const std::string under = SAVESCREEN(g.top, g.left, g.bottom, g.right);

  DISPBOX(g.top, g.left, g.bottom, g.right, Value::Text(std::string(kFrame)), colours.normal);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Message line i goes in row top + 1 + i, at the column the geometry centred it in.
    DISPOUTAT(g.top + 1 + static_cast<int>(i), g.lineCols[i], Value::Text(lines[i]), colours.normal);
  }
  const std::optional<int> choice = Choose(g, options, colours, waitSeconds);

  RESTSCREEN(g.top, g.left, g.bottom, g.right, under);
  SETCURSOR(shape);
  SETPOS(row, col);
  // Reopens as many batches as were closed, so DISPCOUNT is the same on return as on entry.
  for (; batches > 0; --batches) DISPBEGIN();
  return choice;
}

// Wraps the texts into Values and calls the general form with only message and options, so colours
// and waiting time fall back to their defaults.
std::optional<int> ALERT(std::string_view message, const std::vector<std::string>& options) {
  std::vector<Value> labels;
  for (const std::string& option : options) labels.push_back(Value::Text(option));
  return ALERT({Value::Text(std::string(message)), Value::Array(std::move(labels))});
}

}  // namespace vk::ops
