// The few command-line options the tool answers before start-up. The tool
// has no options that change a run: --help and --version only print, and any
// other argument that starts with "-" is refused, so that a mistyped or
// hoped-for option (--dry-run) never starts the exchange, and so is an
// argument that names a table or a directory (table_argument.h). Process
// switches start with "//"; other words are left to the run, which ignores
// them.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vk {

inline constexpr int kExitOptionAnswered = 0;
inline constexpr int kExitOptionRefused = 2;

// `argv` as the process received it, program name first. Gives the exit code
// when the process ends here, having opened nothing; none when the run goes on.
std::optional<int> AnswerToolOptions(const std::vector<std::string>& argv, std::ostream& out,
                                     std::ostream& err);

}  // namespace vk
