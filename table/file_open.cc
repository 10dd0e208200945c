/*
 * Opens one of a work area's files, retrying on request. Each pass searches for the name, opens
 * what the search found or else the name itself, and on failure raises one open error. The error
 * is built on the first failure and reused, each pass filling in its own OS code.
 */
#include "table/file_open.h"

#include "table/area_error.h"

namespace vk {

FileHandle OpenRetrying(const TableDriver& driver, const std::string& name, uint16_t openMode,
                        std::optional<uint16_t> (*reportedCode)(uint16_t), bool regularOnly,
                        std::string& resolvedName) {
  Error error;
  bool raised = false;
  for (;;) {
    const FileSearchResult found = FileSearch(name);
    resolvedName = found.found ? found.name : name;
    const FileHandle handle = FileOpen(resolvedName, openMode);
    uint16_t code = LastFileError();
    if (handle != kNoFile) {
      if (!regularOnly || FileIsRegular(handle)) return handle;
      FileClose(handle);
      // A non-regular file that did open is closed again and fails like any other, with OS code 0.
      code = 0;
    }
    const std::optional<uint16_t> osCode = reportedCode(code);
    if (!osCode) return kNoFile;
    if (!raised) {
      error = MakeAreaError(area_errors::kOpenError, area_errors::kOpenErrorSub, name, 0,
                            kCanRetry | kCanDefault);
      raised = true;
    }
    // Each try reports the code of its own failed open.
    error.OsCode = *osCode;
    if (raiseAreaError(driver, error) != ErrorAction::Retry) return kNoFile;
  }
}

}  // namespace vk
