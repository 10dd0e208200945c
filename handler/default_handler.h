// The default error handler: the only handler the tool installs, and its whole
// user interface for failures.
//
// DEFERROR answers three kinds of error by itself: a zero divisor yields the
// number 0; an open refused because another process holds the file (code 32)
// and a failed append lock, when they may be defaulted, set NETERR and give
// up quietly. Every other error is shown in an alert box with "Quit" and, as
// the record allows, "Retry" and "Default". Retry and Default go back to the
// failed operation. Quit (and every case where no choice can be made: alerts
// switched off, a console without columns) prints the message and the calling
// chain on the console, writes the error log, sets exit code 1 and requests the
// quit, after which the launch unwinds to the process entry.
#pragma once

#include <optional>

#include "error/error.h"
#include "handler/error_log.h"
#include "handler/error_message.h"
#include "base/value.h"

namespace vk::ops {

// Installs DEFERROR as the current handler (start-up).
void ERRORSYS();

// Returns the number 0, true (retry) or false (default). After a quit request
// it returns false, which the launch never hands to the raise site. It changes
// no field of the record.
std::optional<Value> DEFERROR(const Error& error);

}  // namespace vk::ops
