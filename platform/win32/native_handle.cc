#include "platform/win32/native_handle.h"

namespace vk::platform {

HANDLE NativeHandle(FileId file) {
  switch (file) {
    case 0:
      return GetStdHandle(STD_INPUT_HANDLE);
    case 1:
      return GetStdHandle(STD_OUTPUT_HANDLE);
    case 2:
      return GetStdHandle(STD_ERROR_HANDLE);
    default:
      // Sign extension, as Windows itself widens a 32-bit handle value.
      return LongToHandle(file);
  }
}

FileId FileIdOf(HANDLE handle) { return HandleToLong(handle); }

}  // namespace vk::platform
