// Small helpers of the reliability tests that start the real tool.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace vk {

// The environment that preloads the fault shim (io_fault_shim.cc) built at
// `shim` and names `file` in `variable`, one of its VK_FAIL_ variables. A
// sanitizer build wants its runtime loaded first; the shim comes before it.
std::vector<std::string> FailingCall(const std::string& shim, const char* variable,
                                     const char* file);

// Random numbers for a test that picks records at random: seeded from
// VK_TEST_SEED when it is set, else anew, and the seed printed, so that a
// failure can be run again.
std::mt19937 SeededRandom();

}  // namespace vk
