// Error records of the table layers. Each starts from newError, so it names
// the procedure level that was innermost when the failure was met.
#pragma once

#include <cstdint>
#include <string>

#include "error/error.h"
#include "table/drivers.h"

namespace vk {

class WorkArea;

// A record with the general code's text as description; raiseAreaError adds
// the severity and the driver's name.
Error MakeAreaError(uint16_t genCode, uint16_t subCode, std::string fileName, uint16_t osCode,
                    unsigned flagWord);

// The table drivers' way to raise: Severity 2 and SubSystem = the area's
// driver name, then the launch. The caller fills codes, file name and flags.
ErrorAction raiseAreaError(WorkArea& area, Error& error);
ErrorAction raiseAreaError(const TableDriver& driver, Error& error);

// The write error of one of the area's files, naming it with the system's
// code (0 for a write cut short): a full disk and a failing device must not
// look alike. Always false.
bool raiseFileWriteError(const TableDriver& driver, const std::string& name, uint16_t code);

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

// General codes and subcodes of the work-area commands ("DBCMD").
namespace dbcmd_errors {
inline constexpr uint16_t kArgument = 1, kNoFileNameSub = 1005, kUnknownDriverSub = 1015;
inline constexpr uint16_t kBadAlias = 17, kBadAliasSub = 1010;
inline constexpr uint16_t kAliasInUse = 18, kAliasInUseSub = 1011;
inline constexpr uint16_t kNoFreeArea = 31;
inline constexpr uint16_t kWorkareaNotInUse = 35, kWorkareaNotInUseSub = 2001;
}  // namespace dbcmd_errors

}  // namespace vk
