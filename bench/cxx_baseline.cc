// The smallest program that starts the C++ runtime the tool is built on: the
// benchmark starts it beside the tool to show what starting any such program
// costs on this machine.
#include <string>

int main(int argc, char** argv) {
  const std::string name = argc > 0 ? argv[0] : "";
  return name.empty() ? 1 : 0;
}
