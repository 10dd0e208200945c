/*
 * Builds the single-line text naming an error record. ERRORMESSAGE joins the severity word,
 * subsystem/subcode, description, and the file name or else the operation. MessageWithArguments
 * appends the argument list, and OsErrorSuffix the operating-system code.
 */
#include "handler/error_message.h"

#include <string_view>

#include "error/launch.h"

namespace vk {

namespace {

// An empty string also counts as blank, since no non-blank character is found.
bool IsBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

std::string OsErrorSuffix(const Error& error) {
  // A code of 0 means the record has no operating-system error, so no suffix.
  if (error.OsCode == 0) return {};
  return "(DOS Error " + std::to_string(error.OsCode) + ")";
}

std::string MessageWithArguments(const Error& error) {
  std::string message = ops::ERRORMESSAGE(error);
  if (error.Args) message += " Arguments: (" + ops::ARGUMENTS(error) + ")";
  return message;
}

}  // namespace vk

namespace vk::ops {

std::string ERRORMESSAGE(const Error& error) {
  // Severity 2 and above reads "Error"; 0 and 1 read "Warning".
  std::string message = error.Severity > 1 ? "Error " : "Warning ";
  message += error.SubSystem;
  message += "/" + std::to_string(error.SubCode);
  message += "  " + error.Description;
  if (!IsBlank(error.FileName)) {
    message += ": " + error.FileName;
  } else if (!IsBlank(error.Operation)) {
    message += ": " + error.Operation;
  }
  return message;
}

}  // namespace vk::ops
