// The file layer's process-wide state: the code of its latest call, from
// which LastFileError and LastOsError are read, and the lock-wait switch.
#pragma once

#include "platform/win32_codes.h"

namespace vk {

struct FileLayerState {
  win32::Code lastCode = win32::kSuccess;  // overwritten by every call of the layer
  bool lockWait = true;  // waiting locks wait only while on; nothing in the tool turns it off
};

FileLayerState& TheFileLayerState();

// Records the code of a call of the layer that just ended; true on success.
bool RecordFileCode(win32::Code code);

}  // namespace vk
