#include "table/area_error.h"

#include "error/launch.h"
#include "table/work_area.h"

namespace vk {

Error MakeAreaError(uint16_t genCode, uint16_t subCode, std::string fileName, uint16_t osCode,
                    unsigned flagWord) {
  Error error = newError();
  error.GenCode = genCode;
  error.SubCode = subCode;
  error.Description = std::string(GeneralCodeText(genCode));
  error.FileName = std::move(fileName);
  error.OsCode = osCode;
  error.setFlags(flagWord);
  return error;
}

ErrorAction raiseAreaError(WorkArea& area, Error& error) {
  error.Severity = kSeverityError;
  error.SubSystem = area.driverName();
  return launchError(error);
}

}  // namespace vk
