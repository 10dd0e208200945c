// Small helpers of the reliability tests that start the real tool.
#pragma once

#include <random>

namespace vk {

// Random numbers for a test that picks records at random: seeded from
// VK_TEST_SEED when it is set, else anew, and the seed printed, so that a
// failure can be run again.
std::mt19937 SeededRandom();

}  // namespace vk
