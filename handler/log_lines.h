// The lines of the error log. LOGERROR gathers the facts of the moment (time,
// host, settings, open tables, calling chain, a copy of the screen) and hands
// them with the error record to ErrorLogLines, which lays out the report; the
// lines come back without their line endings.
//
// Layout rules: most lines are a label of exactly 19 characters ending in ": "
// and a value; numbers are written whole, without blanks; logical settings as
// "On"/"Off", except Debug and Printer as "True"/"False"; headings are centred
// with a fill character in 79 columns (the first two) or in the screen's last
// column number W (the others).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error/error.h"
#include "platform/host.h"
#include "settings/settings.h"

namespace vk {

// One open table as the report lists it.
struct LogWorkArea {
  uint32_t number = 0;
  std::string alias;
  uint32_t recordNumber = 0;
  std::string filter;    // "" when none
  std::string relation;  // "" when none
  uint32_t indexOrder = 0;
  std::string activeKey;  // "" when none
};

// One procedure level of the calling chain.
struct LogProcLevel {
  std::string name;
  uint16_t line = 0;
  std::string module;
};

// The screen as LOGERROR found it: the last row H and last column W, and, only
// when W > 0, the characters of rows 0..H, W + 1 to a row, row after row.
struct LogScreen {
  int maxRow = 0;
  int maxCol = 0;
  std::string characters;
};

struct LogFacts {
  platform::LocalDateTime now;
  uint64_t freeMemoryKb = 0;
  std::string application;  // the program as the process received its name
  std::string operatingSystem;
  std::string compiler;
  std::string version;    // the program's version
  std::string buildDate;  // "Mmm dd yyyy hh:mm:ss"
  uint32_t currentArea = 0;
  Settings settings;
  std::optional<std::string> color;       // the console's colour string, when a console is there
  std::optional<int32_t> cursor;          // the console's cursor shape
  std::vector<LogWorkArea> workAreas;     // in ascending number
  std::vector<LogProcLevel> outerLevels;  // the chain outward from the record's own level
  LogScreen screen;
};

std::vector<std::string> ErrorLogLines(const Error& error, const LogFacts& facts);

// The text centred in `width` columns: floor((width - length) / 2) fill
// characters before it, the rest after; a longer text is cut to the width.
std::string CenteredText(std::string_view text, int width, char fill);

// A trace line: the name filled or cut to 21 characters, " : ", the line in
// the picture 999,999 (7 characters, a comma before the last three digits),
// " in Module: " and the module.
std::string TraceLine(std::string_view name, uint16_t line, std::string_view module);

// The date in the letters of a date format: runs of y, m and d (either case)
// become the year (four digits for four or more y, else two), the month and
// the day; anything else stands as it is. "mm/dd/yy" gives "12/14/15".
std::string FormatLogDate(const platform::LocalDateTime& when, std::string_view dateFormat);

}  // namespace vk
