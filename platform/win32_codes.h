// The Windows error codes that the file layer leaves for its callers. Every
// platform backend reports its failures in these codes, because they reach
// error records, messages and the error log unchanged.
#pragma once

#include <cstdint>
#include <string_view>

namespace vk::win32 {

using Code = uint32_t;

inline constexpr Code kSuccess = 0;
inline constexpr Code kInvalidFunction = 1;
inline constexpr Code kFileNotFound = 2;
inline constexpr Code kPathNotFound = 3;
inline constexpr Code kTooManyOpenFiles = 4;
inline constexpr Code kAccessDenied = 5;
inline constexpr Code kInvalidHandle = 6;
inline constexpr Code kNotEnoughMemory = 8;
inline constexpr Code kNotSameDevice = 17;
inline constexpr Code kSeek = 25;  // the file layer's refusal of a negative position
inline constexpr Code kGeneralFailure = 31;
inline constexpr Code kSharingViolation = 32;
inline constexpr Code kLockViolation = 33;
inline constexpr Code kSharingBufferExceeded = 36;
inline constexpr Code kFileExists = 80;
inline constexpr Code kInvalidParameter = 87;
inline constexpr Code kBrokenPipe = 109;
inline constexpr Code kDiskFull = 112;
inline constexpr Code kNegativeSeek = 131;
inline constexpr Code kDirectoryNotEmpty = 145;
inline constexpr Code kNotLocked = 158;
inline constexpr Code kAlreadyExists = 183;
inline constexpr Code kFileNameTooLong = 206;
inline constexpr Code kFileTooLarge = 223;
inline constexpr Code kIoDevice = 1117;
inline constexpr Code kCannotResolveName = 1921;

// The system's message for a code above, as Windows words it ("Access is
// denied."); empty for any other code.
std::string_view CodeText(Code code);

}  // namespace vk::win32
