/*
 * Scans every argument before answering anything, so a refusal anywhere wins over --help or
 * --version wherever they stand. Process switches are skipped, and other words go through the
 * table check. Words starting with "-" must be one of the two options. After the scan --help is
 * answered before --version, and when neither was given the run goes on.
 */
#include "app/tool_options.h"

#include <string_view>

#include "app/table_argument.h"
#include "base/switches.h"

namespace vk {
namespace {

constexpr std::string_view kHelp = "--help";
constexpr std::string_view kVersion = "--version";

constexpr std::string_view kUsage =
    "Usage: veskaro [//SWITCH]...\n"
    "Exchanges the fields KOMU and TRASA of every record of the dBase table zo.dbf\n"
    "in the current directory (memo texts in zo.dbt beside it), passing them\n"
    "through the field AUTO, which is left blank. The table is changed in place:\n"
    "make a copy of zo.dbf and zo.dbt first.\n"
    "\n"
    "veskaro takes no options: --help and --version only print and change nothing,\n"
    "and any other argument starting with \"-\" is refused. So is an argument that\n"
    "names a table or a directory: to work on another table, run veskaro in its\n"
    "directory.\n"
    "\n"
    "Process switches (names in any case):\n"
    "  //NOALERT      no alert box: an error ends the run as after Quit\n"
    "  //NOMOUSE      the alert box takes keys only\n"
    "  //STDERR[:n]   the error output goes to the standard output, or to descriptor n\n"
    "  //INFO         describe the program on the error output at start-up\n"
    "  //BUILD        describe how it was built, after the lines of //INFO\n"
    "\n"
    "More in 'man veskaro'; 'veskaro-show' lists the table without changing it.\n";

// A lone "-" or "--" counts as an option too, and is refused as unknown.
bool IsOption(std::string_view argument) { return argument.starts_with('-'); }

}  // namespace

std::optional<int> AnswerToolOptions(const std::vector<std::string>& argv, std::ostream& out,
                                     std::ostream& err) {
  bool help = false;
  bool version = false;
  for (std::size_t i = 1; i < argv.size(); ++i) {
    const std::string_view argument = argv[i];
    // Switches are skipped first: since they start with "//", they would otherwise reach the table
    // check and could be refused as a path.
    if (IsProcessSwitch(argument)) continue;
    if (!IsOption(argument)) {
      if (const auto refusal = RefuseTableArgument(argument)) {
        err << *refusal << '\n';
        // Returns at the first refused word, so nothing goes to out even when --help came earlier.
        return kExitOptionRefused;
      }
      continue;
    }
    if (argument == kHelp) {
      help = true;
    } else if (argument == kVersion) {
      version = true;
    } else {
      // Refused even beside --help: whoever typed it expected something
      // the tool does not do.
      err << "veskaro: unknown option '" << argument << "' (veskaro takes no options; see "
          << "'veskaro --help')\n";
      return kExitOptionRefused;
    }
  }
  // When both options are given, only the usage is printed.
  if (help) {
    out << kUsage;
    return kExitOptionAnswered;
  }
  if (version) {
    // VESKARO_VERSION must expand to a string literal, since it is joined to its neighbouring
    // literals at compile time.
    out << "veskaro " VESKARO_VERSION "\n";
    return kExitOptionAnswered;
  }
  return std::nullopt;
}

}  // namespace vk
