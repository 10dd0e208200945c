// The few command-line options the tool answers before start-up. The tool
// has no options that change a run: --help and --version only print, and any
// other argument that starts with "-" is refused, so that a mistyped or
// hoped-for option (--dry-run) never starts the exchange. Process switches
// start with "//" and arguments without a "-" are left to the run.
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
