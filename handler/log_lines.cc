/*
 * Turns one error record and the gathered LogFacts into report lines, without line endings.
 * ErrorLogLines runs the section writers in a fixed order: run facts, settings, work areas, error
 * record, trace, screen dump. Each writer appends to one Report, whose vector is taken at the end.
 * The screen's maxCol sets the width of the later headings and the dump. CenteredText, TraceLine
 * and FormatLogDate are also exposed on their own.
 */
#include "handler/log_lines.h"

#include <cctype>
#include <cstdio>
#include <functional>

#include "base/date_text.h"
#include "error/launch.h"

namespace vk {

namespace {

// The first two headings have a fixed width; the others follow the screen.
constexpr int kFixedHeadingWidth = 79;
// Trace names are cut or padded to 21 columns, so the line numbers line up.
constexpr int kTraceNameWidth = 21;
// Areas outside 1..600, or without an alias, are left out of the report.
constexpr uint32_t kHighestLoggedArea = 600;

std::string Number(int64_t value) { return std::to_string(value); }
std::string OnOff(bool value) { return value ? "On" : "Off"; }
std::string TrueFalse(bool value) { return value ? "True" : "False"; }

// value % 100 keeps the last two digits, so 9 gives "09" and 2015 gives "15".
std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

std::string ClockTime(const platform::LocalDateTime& when) {
  return TwoDigits(when.hour) + ":" + TwoDigits(when.minute) + ":" + TwoDigits(when.second);
}

// 999,999: right-aligned in 7, a comma before the last three digits.
std::string LinePicture(unsigned line) {
  char text[32];
  // 1234 gives "  1,234": the thousands in 3 columns, a comma, then 3 zero-padded digits. 12 gives
  // "     12". Past 999,999 the first field widens beyond 7.
  if (line >= 1000) {
    std::snprintf(text, sizeof text, "%3u,%03u", line / 1000, line % 1000);
  } else {
    std::snprintf(text, sizeof text, "%7u", line);
  }
  return text;
}

class Report {
 public:
  // With no argument it adds a blank line.
  void line(std::string text = {}) { lines_.push_back(std::move(text)); }
  void labelled(std::string_view label, std::string_view value) {
    line(std::string(label).append(value));
  }
  // Hands the collected lines to the caller; call it once, after the last section.
  std::vector<std::string> take() { return std::move(lines_); }

 private:
  std::vector<std::string> lines_;
};

void WriteRunFacts(Report& report, const LogFacts& facts) {
  // A 16-character title in 79 columns gives 31 stars before it and 32 after.
  report.line(CenteredText(" Error log file ", kFixedHeadingWidth, '*'));
  report.line();
  report.labelled("Date ............: ", FormatLogDate(facts.now, facts.settings.DateFormat));
  report.labelled("Time ............: ", ClockTime(facts.now));
  report.labelled("Available Memory : ", Number(static_cast<int64_t>(facts.freeMemoryKb)));
  report.labelled("Multi Threading  : ", "No");
  // The optimisation mode is reported as 0 whatever the build type.
  report.labelled("Optimization ....: ", "0");
  report.labelled("Application      : ", facts.application);
  report.labelled("Operating System : ", facts.operatingSystem);
  report.labelled("Compiler         : ", facts.compiler);
  report.labelled("veskaro  Version : ", facts.version);
  report.labelled("Build Date       : ", facts.buildDate);
  // This label has no blank after its colon, so the number follows it directly.
  report.labelled("Current Area ....:", Number(facts.currentArea));
  report.line();
}

// One settings line: its label, and the function that takes its value from the facts.
struct SettingLine {
  std::string_view label;
  std::function<std::string(const LogFacts&)> value;
};

const std::vector<SettingLine>& SettingLines() {
  using F = const LogFacts&;
  // Built once, on the first call. The entry order is the line order. Color and cursor come out
  // empty when the console hooks gave no value.
  static const std::vector<SettingLine> lines = {
      {"Exact is ........: ", [](F f) { return OnOff(f.settings.Exact); }},
      {"Fixed is ........: ", [](F f) { return OnOff(f.settings.Fixed); }},
      {"Decimals is at ..: ", [](F f) { return Number(f.settings.Decimals); }},
      {"Date Format is ..: ", [](F f) { return f.settings.DateFormat; }},
      {"Epoch is ........: ", [](F f) { return Number(f.settings.Epoch); }},
      {"Path is .........: ", [](F f) { return f.settings.Path; }},
      {"Default is ......: ", [](F f) { return f.settings.Default; }},
      {"Exclusive is ....: ", [](F f) { return OnOff(f.settings.Exclusive); }},
      {"SoftSeek is .....: ", [](F f) { return OnOff(f.settings.SoftSeek); }},
      {"Unique is .......: ", [](F f) { return OnOff(f.settings.Unique); }},
      {"Deleted is ......: ", [](F f) { return OnOff(f.settings.Deleted); }},
      {"Cancel is .......: ", [](F f) { return OnOff(f.settings.Cancel); }},
      {"Debug is ........: ", [](F f) { return TrueFalse(f.settings.Debug); }},
      {"Color is ........: ", [](F f) { return f.color.value_or(""); }},
      {"Cursor is .......: ", [](F f) { return f.cursor ? Number(*f.cursor) : std::string(); }},
      {"Console is ......: ", [](F f) { return OnOff(f.settings.Console); }},
      {"Alternate is ....: ", [](F f) { return OnOff(f.settings.Alternate); }},
      {"AltFile is ......: ", [](F f) { return f.settings.AltFile; }},
      {"Device is .......: ", [](F f) { return f.settings.Device; }},
      {"Printer is ......: ", [](F f) { return TrueFalse(f.settings.Printer); }},
      {"PrintFile is ....: ", [](F f) { return f.settings.PrintFile; }},
      {"Margin is .......: ", [](F f) { return Number(f.settings.Margin); }},
      {"Bell is .........: ", [](F f) { return OnOff(f.settings.Bell); }},
      {"Confirm is ......: ", [](F f) { return OnOff(f.settings.Confirm); }},
      {"Escape is .......: ", [](F f) { return OnOff(f.settings.Escape); }},
      {"Insert is .......: ", [](F f) { return OnOff(f.settings.Insert); }},
      {"Intensity is ....: ", [](F f) { return OnOff(f.settings.Intensity); }},
      {"Scoreboard is ...: ", [](F f) { return OnOff(f.settings.Scoreboard); }},
      {"Delimeters is ...: ", [](F f) { return OnOff(f.settings.Delimiters); }},
      {"Delimchars is ...: ", [](F f) { return f.settings.Delimchars; }},
      {"Wrap is .........: ", [](F f) { return OnOff(f.settings.Wrap); }},
      {"Message is ......: ", [](F f) { return Number(f.settings.Message); }},
      {"MCenter is ......: ", [](F f) { return OnOff(f.settings.MCenter); }},
  };
  return lines;
}

void WriteSettings(Report& report, const LogFacts& facts) {
  report.line(CenteredText(" Environmental Information ", kFixedHeadingWidth, '-'));
  report.line();
  for (const SettingLine& setting : SettingLines()) {
    report.labelled(setting.label, setting.value(facts));
  }
  report.line();
}

void WriteWorkAreas(Report& report, const LogFacts& facts) {
  const int width = facts.screen.maxCol;
  // The heading takes maxCol as its width. Without a screen it is the bare title with a trailing
  // blank.
  report.line(width > 0 ? CenteredText("Detailed Work Area Items", width, '=')
                        : "Detailed Work Area Items ");
  report.line();
  for (const LogWorkArea& area : facts.workAreas) {
    // Skipped areas also drop their closing blank line.
    if (area.number < 1 || area.number > kHighestLoggedArea || area.alias.empty()) continue;
    report.labelled("Work Area No ....: ", Number(area.number));
    report.labelled("Alias ...........: ", area.alias);
    report.labelled("Current Recno ...: ", Number(area.recordNumber));
    report.labelled("Current Filter ..: ", area.filter);
    report.labelled("Relation Exp. ...: ", area.relation);
    report.labelled("Index Order .....: ", Number(area.indexOrder));
    report.labelled("Active Key ......: ", area.activeKey);
    report.line();
  }
  report.line();
}

void WriteErrorRecord(Report& report, const Error& error, const LogFacts& facts) {
  constexpr std::string_view kHeading = " Internal Error Handling Information  ";
  const int width = facts.screen.maxCol;
  // The heading's two trailing blanks count toward its width when it is centered.
  report.line(width > 0 ? CenteredText(kHeading, width, '+') : std::string(kHeading));
  report.line();
  report.labelled("Subsystem Call ..: ", error.SubSystem);
  report.labelled("System Code .....: ", Number(error.SubCode));
  report.labelled("Default Status ..: ", TrueFalse(error.CanDefault));
  report.labelled("Description .....: ", error.Description);
  report.labelled("Operation .......: ", error.Operation);
  report.labelled("Arguments .......: ", ops::ARGUMENTS(error));
  report.labelled("Involved File ...: ", error.FileName);
  report.labelled("Dos Error Code ..: ", Number(error.OsCode));
  report.line();
}

void WriteTrace(Report& report, const Error& error, const LogFacts& facts) {
  report.line(" Trace Through:");
  report.line("----------------");
  // The record's own procedure comes first, then the outer levels. The first empty name ends the
  // list.
  report.line(TraceLine(error.ProcName, error.ProcLine, error.ModuleName));
  for (const LogProcLevel& level : facts.outerLevels) {
    if (level.name.empty()) break;
    report.line(TraceLine(level.name, level.line, level.module));
  }
  report.line();
  report.line();
}

void WriteScreen(Report& report, const LogScreen& screen) {
  if (screen.maxCol <= 0) {
    report.line(" Video Screen Dump not available");
    return;
  }
  // maxCol is the last column's index, so a row holds maxCol + 1 cells: 79 gives 80 cells and an
  // 82-wide frame.
  const size_t rowLength = static_cast<size_t>(screen.maxCol) + 1;
  const std::string frame = "+" + std::string(rowLength, '-') + "+";
  report.line(CenteredText(" Video Screen Dump ", screen.maxCol, '#'));
  report.line();
  report.line(frame);
  for (int row = 0; row <= screen.maxRow; ++row) {
    const size_t start = static_cast<size_t>(row) * rowLength;
    // Rows past the saved characters come out blank, and a short last row is padded with blanks to
    // the full width.
    std::string cells = start < screen.characters.size()
                            ? screen.characters.substr(start, rowLength)
                            : std::string();
    cells.resize(rowLength, ' ');
    report.line("|" + cells + "|");
  }
  report.line(frame);
  report.line();
  report.line();
}

}  // namespace

std::vector<std::string> ErrorLogLines(const Error& error, const LogFacts& facts) {
  Report report;
  WriteRunFacts(report, facts);
  WriteSettings(report, facts);
  WriteWorkAreas(report, facts);
  WriteErrorRecord(report, error, facts);
  WriteTrace(report, error, facts);
  WriteScreen(report, facts.screen);
  return report.take();
}

// Width 0 or less gives "". Text as wide as the width or wider is cut to it. Otherwise an odd
// leftover goes after the text: 79 - 16 = 63 gives 31 before and 32 after.
std::string CenteredText(std::string_view text, int width, char fill) {
  if (width <= 0) return {};
  const size_t columns = static_cast<size_t>(width);
  if (text.size() >= columns) return std::string(text.substr(0, columns));
  const size_t before = (columns - text.size()) / 2;
  std::string line(before, fill);
  line += text;
  line.resize(columns, fill);
  return line;
}

std::string TraceLine(std::string_view name, uint16_t line, std::string_view module) {
  // "MAIN" is padded with 17 blanks, and then " :      12 in Module: VESKARO" follows.
  std::string text(name.substr(0, kTraceNameWidth));
  text.resize(kTraceNameWidth, ' ');
  text += " : " + LinePicture(line) + " in Module: ";
  text += module;
  return text;
}

std::string FormatLogDate(const platform::LocalDateTime& when, std::string_view dateFormat) {
  char digits[32];
  // The date as YYYYMMDD digits, which FormatDateDigits arranges by the date-format setting.
  std::snprintf(digits, sizeof digits, "%04d%02d%02d", when.year, when.month, when.day);
  return FormatDateDigits(digits, dateFormat);
}

}  // namespace vk
