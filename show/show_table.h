// The run of veskaro-show: read the command line, open the table read-only
// and shared through the table engine, print its structure and the chosen
// records, close it. Nothing is ever written to the table or its memo file,
// and nothing is asked of the user.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vk::show {

inline constexpr int kExitShown = 0;
inline constexpr int kExitUnreadable = 1;
inline constexpr int kExitUsage = 2;

// `args` are the arguments after the program name; the listing goes to `out`,
// errors to `err`. Runs once per process: it sets up the process-wide
// settings, drivers and error handler.
int RunShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vk::show
