/*
 * On Linux the tool's path is the build's as given, its lines keep a bare "\n", and a run passes
 * the arguments to ToolProcess and waits for its end.
 */
#include "tests/e2e/run_tool.h"

#include "tests/e2e/tool_process.h"

namespace vk::e2e {

std::filesystem::path ToolPath() { return VESKARO_TOOL_PATH; }

std::string ToolSystem() { return "Linux"; }

std::string TextLines(std::string text) { return text; }

ToolRun RunTool(const std::filesystem::path& directory, const std::vector<std::string>& args) {
  ToolOptions options;
  options.args = args;
  return ToolProcess(directory, options).wait();
}

}  // namespace vk::e2e
