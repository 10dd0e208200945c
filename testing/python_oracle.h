// Independent readers of the table format (the Debian modules python3-dbf and
// python3-dbfread) run as oracles: a script in a directory, its output back.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vk {

// Whether the system's Python imports these modules ("dbf", "dbf, dbfread").
bool PythonHasModules(const std::string& modules);

// Runs a Python script in the directory; its standard output and error, or
// nothing (and a test failure) when it failed.
std::optional<std::string> RunPython(const std::string& script,
                                     const std::filesystem::path& directory = ".");

}  // namespace vk
