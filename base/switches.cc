/*
 * Splits argv into the program name, plain arguments and process switches, and turns a STDERR
 * value into an error-output handle. Each '//' argument is matched against the known names in a
 * fixed order, and the first whose name is a case-blind prefix of it wins.
 */
#include "base/switches.h"

#include <cctype>


namespace vk {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // The names are written in upper case, so only the text side is folded; only the name's length
    // is compared, so '//INFOXYZ' matches INFO.
    if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// The value follows the name directly or after one ":".
std::string SwitchValue(std::string_view rest) {
  if (!rest.empty() && rest.front() == ':') rest.remove_prefix(1);
  return std::string(rest);
}

void ApplySwitch(std::string_view body, ProcessSwitches& s) {
  if (StartsWithNoCase(body, "NOALERT")) {
    s.noAlert = true;
  } else if (StartsWithNoCase(body, "NOMOUSE")) {
    s.noMouse = true;
  } else if (StartsWithNoCase(body, "STDERR")) {
    // 6 skips 'STDERR'; with nothing after it, the value is empty yet present.
    s.stderrValue = SwitchValue(body.substr(6));
  } else if (StartsWithNoCase(body, "INFO")) {
    s.info = true;
  } else if (StartsWithNoCase(body, "BUILD")) {
    s.build = true;
  }
}

}  // namespace

int ProcessSwitches::namedErrorOutput() const {
  if (!stderrValue) return 2;
  const std::string& v = *stderrValue;
  if (v.empty() || !std::isdigit(static_cast<unsigned char>(v.front()))) return 1;
  long n = 0;
  for (char c : v) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    n = n * 10 + (c - '0');
    // Stops once above a million so that n cannot overflow; '12x' stops at the x with 12.
    if (n > 1'000'000) break;
  }
  return n == 0 ? 1 : static_cast<int>(n);
}

bool IsProcessSwitch(std::string_view argument) { return argument.starts_with("//"); }

CommandLine ParseCommandLine(const std::vector<std::string>& argv) {
  CommandLine line;
  if (!argv.empty()) line.programName = argv.front();
  for (size_t i = 1; i < argv.size(); ++i) {
    std::string_view arg = argv[i];
    if (IsProcessSwitch(arg)) {
      ApplySwitch(arg.substr(2), line.switches);
    } else {
      line.arguments.emplace_back(arg);
    }
  }
  return line;
}

CommandLine& TheCommandLine() {
  static CommandLine line;
  return line;
}

}  // namespace vk
