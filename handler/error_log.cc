#include "handler/error_log.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "base/switches.h"
#include "console/line_output.h"
#include "console/screen_ops.h"
#include "error/launch.h"
#include "handler/log_lines.h"
#include "error/proc_chain.h"
#include "fs/file_access.h"
#include "platform/host.h"
#include "platform/win32_codes.h"
#include "settings/settings.h"
#include "table/work_areas.h"

namespace vk {

namespace {

constexpr std::string_view kDefaultLogName = "error.log";
constexpr std::string_view kLineEnd = "\r\n";

// The characters of the whole screen: every second byte of the saved cells.
// Taken before anything is written, so the report shows the screen as the
// handler left it.
LogScreen CopyScreen() {
  LogScreen screen{ops::MAXROW(), ops::MAXCOL(), {}};
  if (screen.maxCol <= 0) return screen;
  const std::string cells = ops::SAVESCREEN();
  screen.characters.reserve(cells.size() / 2);
  for (size_t i = 0; i < cells.size(); i += 2) screen.characters += cells[i];
  return screen;
}

// The engine keeps no filter, relation or index order on a work area, so
// those lines of the report stay empty.
std::vector<LogWorkArea> OpenTables() {
  std::vector<LogWorkArea> areas;
  ForEachWorkArea([&areas](WorkArea& area) {
    if (!area.isOpen()) return;
    LogWorkArea logged;
    logged.number = area.number();
    logged.alias = area.alias();
    logged.recordNumber = area.cursor().recordNumber();
    areas.push_back(std::move(logged));
  });
  return areas;
}

// The levels outward from the record's own, which is the innermost one while
// the handler runs inside the raising operation.
std::vector<LogProcLevel> OuterLevels() {
  std::vector<LogProcLevel> levels;
  for (int n = 1; !ops::PROCNAME(n).empty(); ++n) {
    levels.push_back({ops::PROCNAME(n), ops::PROCLINE(n), ops::PROCFILE(n)});
  }
  return levels;
}

LogFacts GatherFacts(LogScreen screen) {
  const platform::Host& host = platform::TheHost();
  LogFacts facts;
  facts.now = host.now();
  facts.freeMemoryKb = host.freeMemoryKb();
  facts.application = TheCommandLine().programName;
  facts.operatingSystem = host.operatingSystem();
  facts.compiler = platform::CompilerDescription();
  facts.version = VESKARO_VERSION;
  facts.buildDate = platform::BuildDateTime();
  facts.currentArea = CurrentAreaNumber();
  facts.settings = TheSettings();
  const ConsoleSettingHooks& console = ConsoleHooks();
  if (console.getColor) facts.color = console.getColor();
  if (console.getCursor) facts.cursor = console.getCursor();
  facts.workAreas = OpenTables();
  facts.outerLevels = OuterLevels();
  facts.screen = std::move(screen);
  return facts;
}

bool IsDefaultLogName(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name == kDefaultLogName;
}

// The log is written in the working directory, which others may share: a
// link or a device under its name is not used (fs/file_access.h).
RegularFileOpen OpenAtEnd(const std::string& name) {
  const FileHandle handle = FileOpenRegular(name, kOpenReadWrite | kShareExclusive);
  if (handle != kNoFile) FileSeekLarge(handle, 0, kSeekEnd);
  return {handle, false};
}

RegularFileOpen OpenNamed(const std::string& name, bool append) {
  return append && FileExists(name) ? OpenAtEnd(name) : FileCreateRegular(name, kAttrNormal);
}

// The file that was tried last is the one a failure names.
RegularFileOpen OpenLogFile(std::string& name, bool append) {
  RegularFileOpen log = OpenNamed(name, append);
  if (log.handle == kNoFile && !IsDefaultLogName(name)) {
    name = kDefaultLogName;
    log = FileCreateRegular(name, kAttrNormal);
  }
  return log;
}

// A report that cannot be kept is said on the error output, with the
// system's reason, so that a failure never leaves the user with nothing.
void ReportLogFailure(const std::string& name, std::string_view what, win32::Code code) {
  std::string text = OsNewLine() + name + " " + std::string(what);
  if (code != win32::kSuccess) {
    text += ": ";
    const std::string_view reason = win32::CodeText(code);
    if (!reason.empty()) text += std::string(reason) + " ";
    text += "(DOS Error " + std::to_string(code) + ")";
  }
  OutErr(text);
}

}  // namespace

}  // namespace vk

namespace vk::ops {

void LOGERROR(const Error& error) {
  std::string name = TheSettings().ErrorLogFile;
  const bool append = TheSettings().ErrorLogAppend;
  LogScreen screen = CopyScreen();
  const RegularFileOpen log = OpenLogFile(name, append);
  if (log.handle == kNoFile) {
    ReportLogFailure(name, "not written", LastFileError());
    return;
  }
  bool anyWritten = false;
  bool shortened = false;
  win32::Code firstFailure = win32::kSuccess;
  for (std::string line : ErrorLogLines(error, GatherFacts(std::move(screen)))) {
    line += kLineEnd;
    // A failed write (a full disk) loses this line only.
    const auto size = static_cast<uint32_t>(line.size());
    const uint32_t written = FileWriteLarge(log.handle, line.data(), size);
    anyWritten = anyWritten || written != 0;
    if (written != size && !shortened) {
      shortened = true;
      firstFailure = LastFileError();
    }
  }
  FileClose(log.handle);
  if (anyWritten) {
    if (shortened) ReportLogFailure(name, "written short", firstFailure);
    return;
  }
  // An empty file of its own making would pass for a report with nothing
  // in it. One that was there before stays: it is not this run's to remove.
  if (log.created) FileDelete(name);
  ReportLogFailure(name, "not written", firstFailure);
}

}  // namespace vk::ops
