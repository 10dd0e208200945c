/*
 * Builds the start-up texts that the INFO and BUILD switches write to the error output. Each fact
 * is one line ended by OsNewLine. The console line reads the screen size, the program lines ask
 * the host, and the build lines come from compile-time macros.
 */
#include "app/startup_info.h"

#include "console/console.h"
#include "platform/host.h"

namespace vk {
namespace {

std::string Line(const std::string& text) { return text + OsNewLine(); }

}  // namespace

std::string ConsoleDriverInfo() {
  // Without a terminal both are 0, which no real screen has.
  if (ops::MAXROW() == 0 && ops::MAXCOL() == 0) return Line("Console: no terminal, no screen");
  // The size adds 1 because MAXROW and MAXCOL are the last row and column indexes; 23 and 79 read
  // as 24 rows x 80 columns.
  return Line("Console: terminal driver, " + std::to_string(ops::MAXROW() + 1) + " rows x " +
              std::to_string(ops::MAXCOL() + 1) + " columns");
}

std::string ProgramInfo() {
  // VESKARO_VERSION is joined to the literal at compile time, so it must be a string literal.
  return Line("veskaro " VESKARO_VERSION) +
         Line("Operating system: " + platform::TheHost().operatingSystem()) +
         Line("Compiler: " + platform::CompilerDescription()) +
         Line("Memory available: " + std::to_string(platform::TheHost().freeMemoryKb()) + " KB");
}

std::string BuildInfo() {
  return Line("Build date: " + platform::BuildDateTime()) +
         Line("Build type: " VESKARO_BUILD_TYPE) +
         Line("Language: C++20, single-threaded, POSIX platform layer");
}

}  // namespace vk
