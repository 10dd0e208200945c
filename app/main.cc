#include <string>
#include <vector>

#include "app/process.h"

int main(int argc, char** argv) {
  return vk::RunProcess(std::vector<std::string>(argv, argv + argc));
}
