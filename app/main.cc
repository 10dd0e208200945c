/*
 * Entry point: if the tool options are answered, the process ends with that code; otherwise
 * start-up, MAIN and shutdown run.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/process.h"
#include "app/tool_options.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv, argv + argc);
  if (const auto answered = vk::AnswerToolOptions(arguments, std::cout, std::cerr)) return *answered;
  return vk::RunProcess(arguments);
}
