// The texts that the switches INFO and BUILD write to the error output at
// start-up; each line ends with a line ending.
#pragma once

#include <string>

namespace vk {

std::string ConsoleDriverInfo();
std::string ProgramInfo();  // version, operating system, compiler, memory
std::string BuildInfo();

}  // namespace vk
