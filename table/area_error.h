// Error records of the table layers. Each starts from newError, so it names
// the procedure level that was innermost when the failure was met.
#pragma once

#include <cstdint>
#include <string>

#include "error/error.h"

namespace vk {

// A record with the general code's text as description; raiseAreaError adds
// the severity and the driver's name.
Error MakeAreaError(uint16_t genCode, uint16_t subCode, std::string fileName, uint16_t osCode,
                    unsigned flagWord);

// General codes and subcodes of the table layers.
namespace area_errors {
inline constexpr uint16_t kOpenError = 21, kOpenErrorSub = 1001;
inline constexpr uint16_t kReadError = 23, kReadErrorSub = 1010;
inline constexpr uint16_t kWriteError = 24, kWriteErrorSub = 1011;
inline constexpr uint16_t kCorruption = 32, kCorruptionSub = 1012;
inline constexpr uint16_t kDataWidth = 34, kDataWidthSub = 1021;
inline constexpr uint16_t kLockRequired = 38, kLockRequiredSub = 1022;
inline constexpr uint16_t kWriteNotAllowed = 39, kWriteNotAllowedSub = 1025;
}  // namespace area_errors

}  // namespace vk
