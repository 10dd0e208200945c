#include "show/beside_files.h"

#include "base/ascii_case.h"
#include "fs/file_access.h"
#include "fs/file_name.h"
#include "platform/file_system.h"
#include "table/drivers.h"

namespace vk::show {

std::string TableFileName(std::string_view table) {
  const FileNameParts parts = SplitFileName(table);
  if (parts.extension && !parts.extension->empty()) return std::string(table);
  return std::string(table) + std::string(kTableExtension);
}

std::string NameBeside(std::string_view tableFile, std::string_view extension) {
  FileNameParts parts = SplitFileName(tableFile);
  parts.extension = std::string(extension);
  return MergeFileName(parts);
}

std::optional<std::string> ExtensionBeside(std::string_view tableFile, std::string_view extension) {
  if (FileExists(NameBeside(tableFile, extension))) return std::string(extension);
  // Every name beside the table that has some extension; a wildcard in the
  // table's own name matches more, and the name is compared in full below.
  const auto found = platform::Files().find(ConvertFileName(NameBeside(tableFile, ".*"), true));
  if (!found.ok()) return std::nullopt;
  const std::string base = SplitFileName(tableFile).name.value_or("");
  for (const platform::DirEntry& entry : found.value) {
    const FileNameParts parts = SplitFileName(entry.name);
    if (entry.isDirectory || parts.name.value_or("") != base || !parts.extension) continue;
    if (SameAsciiLetters(*parts.extension, extension)) return *parts.extension;
  }
  return std::nullopt;
}

}  // namespace vk::show
