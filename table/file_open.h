// Opening one of a work area's files, with the open error raised while it
// cannot be opened.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "fs/file_access.h"
#include "table/drivers.h"

namespace vk {

// Searches for the file and opens it; while it cannot be opened, raises the
// open error (retry, default) naming `name`, with the code `reportedCode`
// makes of the open's own (nullopt: give up without raising). With
// `regularOnly`, a device, pipe, socket or directory under the name is
// closed again and fails the open, with code 0. kNoFile when the open was
// given up.
FileHandle OpenRetrying(const TableDriver& driver, const std::string& name, uint16_t openMode,
                        std::optional<uint16_t> (*reportedCode)(uint16_t), bool regularOnly,
                        std::string& resolvedName);

}  // namespace vk
