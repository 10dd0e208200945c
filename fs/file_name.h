// File names: the conversion every name passes through right before it
// reaches the operating system, and taking a name apart and putting it back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vk {

struct FileNameParts {
  std::optional<std::string> path;       // directory part, up to and including the last \ / or :
  std::optional<std::string> name;       // base name without extension
  std::optional<std::string> extension;  // from the last dot, dot included
  std::optional<std::string> drive;      // path up to and including its first colon
};

// Applies FileNameTrim (trimming form only), PathSeparator, FileNameCase and DirNameCase.
std::string ConvertFileName(std::string_view name, bool allowTrim);
FileNameParts SplitFileName(std::string_view name);
std::string MergeFileName(const FileNameParts& parts);  // at most 254 characters

}  // namespace vk
