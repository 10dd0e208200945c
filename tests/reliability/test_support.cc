#include "tests/reliability/test_support.h"

#include <cstdlib>
#include <iostream>

namespace vk {

std::mt19937 SeededRandom() {
  const char* given = std::getenv("VK_TEST_SEED");
  const unsigned seed = given != nullptr ? static_cast<unsigned>(std::strtoul(given, nullptr, 10))
                                         : std::random_device{}();
  std::cout << "random records from VK_TEST_SEED=" << seed << "\n";
  return std::mt19937(seed);
}

}  // namespace vk
