// The command line of veskaro-show: which table to list, which records and
// which fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk::show {

inline constexpr std::string_view kDefaultTable = "zo.dbf";

struct ShowOptions {
  std::string table{kDefaultTable};
  uint32_t firstRecord = 1;
  std::optional<uint32_t> lastRecord;  // none: through the last record
  std::vector<std::string> fields;     // upper case, in the order asked; empty: every field
  std::optional<int> codePage;         // a known code page; none: as the table names it
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  ShowOptions options;
  std::string problem;  // empty when the command line is usable
  bool ok() const { return problem.empty(); }
};

// The arguments after the program name.
ParsedOptions ParseShowOptions(const std::vector<std::string>& args);

// What --help prints.
std::string UsageText();

}  // namespace vk::show
