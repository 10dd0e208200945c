// Existence tests and the search along the Default directory and the search
// list. Existence tests never leave an error behind: both codes end at 0.
#include "fs/file_access.h"
#include "fs/file_layer_state.h"
#include "fs/file_name.h"
#include "platform/file_system.h"
#include "settings/settings.h"

namespace vk {
namespace {

bool HasWildcard(std::string_view name) { return name.find_first_of("*?") != name.npos; }

// A directory answers a plain name as "no such file"; behind a wildcard
// the search goes on to the next entry that matches.
bool NamesAFile(const std::string& name) {
  // A name ending in a backslash never counts as a file, and it is refused before any lookup.
  if (name.empty() || name.back() == '\\') return false;
  const auto found = platform::Files().find(name);
  if (!found.ok() || found.value.empty()) return false;
  // For a plain name the first entry decides. Behind a wildcard any file among the matches is
  // enough, even after a directory.
  if (!found.value.front().isDirectory) return true;
  if (!HasWildcard(name)) return false;
  for (const platform::DirEntry& entry : found.value) {
    if (!entry.isDirectory) return true;
  }
  return false;
}

bool NamesADirectory(const std::string& name) {
  if (name.empty()) return false;
  const auto found = platform::Files().find(name);
  if (!found.ok() || found.value.empty()) return false;
  // A name ending in a backslash counts as a directory as soon as find returns any entry.
  return found.value.front().isDirectory || name.back() == '\\';
}

// parts is taken by value, so the caller can reuse one split for every directory. An empty
// directory leaves no path, giving the bare name.
std::string InDirectory(FileNameParts parts, const std::string& directory) {
  parts.path.reset();
  if (!directory.empty()) parts.path = directory;
  return MergeFileName(parts);
}

}  // namespace

bool FileExists(std::string_view name) {
  const bool exists = NamesAFile(ConvertFileName(name, true));
  RecordFileCode(win32::kSuccess);
  return exists;
}

bool DirectoryExists(std::string_view name) {
  // This uses the non-trimming form, so blanks around a directory name are kept.
  const bool exists = NamesADirectory(ConvertFileName(name, false));
  RecordFileCode(win32::kSuccess);
  return exists;
}

FileSearchResult FileSearch(std::string_view name) {
  const FileNameParts parts = SplitFileName(name);
  // A name with any path is tested only where it points. Only a bare name is searched, first in
  // Default and then in each searchList entry in order.
  if (parts.path) {
    std::string given = MergeFileName(parts);
    return {FileExists(given), given};
  }
  const Settings& settings = TheSettings();
  std::string inDefault = InDirectory(parts, settings.Default);
  if (FileExists(inDefault)) return {true, inDefault};
  for (const std::string& directory : settings.searchList) {
    std::string candidate = InDirectory(parts, directory);
    if (FileExists(candidate)) return {true, candidate};
  }
  // When nothing is found, the Default candidate is returned as the name.
  return {false, inDefault};
}

FileHandle FileSearchOpen(std::string_view name, uint16_t mode) {
  const FileSearchResult search = FileSearch(name);
  // If the search finds nothing, the name as given is opened, so the failure code comes from that
  // open.
  return search.found ? FileOpen(search.name, mode) : FileOpen(name, mode);
}

FileHandle FileCreateInDefault(std::string_view name, uint16_t attributes) {
  FileNameParts parts = SplitFileName(name);
  const std::string& directory = TheSettings().Default;
  // A given path or an empty Default leaves the name as it was passed.
  if (parts.path || directory.empty()) return FileCreate(name, attributes);
  return FileCreate(InDirectory(parts, directory), attributes);
}

}  // namespace vk
