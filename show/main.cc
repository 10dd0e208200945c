/*
 * Hands RunShow the arguments after the program name and the standard streams.
 */
#include <iostream>
#include <string>
#include <vector>

#include "show/show_table.h"

int main(int argc, char** argv) {
  return vk::show::RunShow(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
