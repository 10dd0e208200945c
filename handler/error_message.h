// The one-line message by which the default handler and the console name an
// error, and the operating-system suffix that goes with it. Pure functions of
// the record.
#pragma once

#include <string>

#include "error/error.h"

namespace vk {

// "(DOS Error n)" for a record with an operating-system code, else "".
std::string OsErrorSuffix(const Error& error);

// ERRORMESSAGE followed, for a record with an argument list, by
// " Arguments: (" + ARGUMENTS + ")": the message the handler shows.
std::string MessageWithArguments(const Error& error);

}  // namespace vk

namespace vk::ops {

// "Error" (or "Warning" for severity 1 and below), the subsystem, "/" and the
// subcode, two blanks and the description, then ": " and the file name, or,
// without a file name, ": " and the operation. A name of blanks counts as
// none. Example: "Error DBFNTX/1001  Open error: zo.dbf".
std::string ERRORMESSAGE(const Error& error);

}  // namespace vk::ops
