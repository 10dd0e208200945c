// The environment that loads io_fault_shim.cc into the tool with one of its
// faults set (`variable`, naming `file`): "NAME=value" entries for
// ToolOptions::environment.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace vk {

inline std::vector<std::string> IoFaultEnvironment(const std::string& shim, const char* variable,
                                                   const char* file) {
  // A sanitizer build wants its runtime loaded first; the shim comes before it.
  const char* asanOptions = std::getenv("ASAN_OPTIONS");
  return {"LD_PRELOAD=" + shim, std::string(variable) + "=" + file,
          std::string("ASAN_OPTIONS=") + (asanOptions != nullptr ? asanOptions : "") +
              ":verify_asan_link_order=0"};
}

}  // namespace vk
