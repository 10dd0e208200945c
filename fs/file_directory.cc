// Deleting and renaming files, and making, entering and removing directories.
#include "fs/file_access.h"
#include "fs/file_layer_state.h"
#include "fs/file_name.h"
#include "platform/file_system.h"

namespace vk {

// Each function here passes the converted name, trimming allowed, to one platform call. It stores
// that call's code through RecordFileCode and returns true only on success.
bool FileDelete(std::string_view name) {
  return RecordFileCode(platform::Files().remove(ConvertFileName(name, true)));
}

// Both names are converted and trimmed under the same settings before the rename.
bool FileRename(std::string_view oldName, std::string_view newName) {
  return RecordFileCode(
      platform::Files().rename(ConvertFileName(oldName, true), ConvertFileName(newName, true)));
}

bool DirMake(std::string_view name) {
  return RecordFileCode(platform::Files().makeDirectory(ConvertFileName(name, true)));
}

bool DirChange(std::string_view name) {
  return RecordFileCode(platform::Files().changeDirectory(ConvertFileName(name, true)));
}

bool DirRemove(std::string_view name) {
  return RecordFileCode(platform::Files().removeDirectory(ConvertFileName(name, true)));
}

}  // namespace vk
