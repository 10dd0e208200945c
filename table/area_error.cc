/*
 * Builds error records for the table layers and raises them: MakeAreaError fills the codes, the
 * general code's text, the file name, the system code and the flags, and raiseAreaError adds the
 * error severity and the driver's name before handing the record to launchError.
 */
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
  return raiseAreaError(area.driver(), error);
}

ErrorAction raiseAreaError(const TableDriver& driver, Error& error) {
  error.Severity = kSeverityError;
  error.SubSystem = driver.name;
  return launchError(error);
}

bool raiseFileWriteError(const TableDriver& driver, const std::string& name, uint16_t code) {
  Error error = MakeAreaError(area_errors::kWriteError, area_errors::kWriteErrorSub, name, code, 0);
  (void)raiseAreaError(driver, error);
  // The ErrorAction from the launch is dropped, so the result is false whatever action was chosen.
  return false;
}

}  // namespace vk
