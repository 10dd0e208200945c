// LOGERROR: the report about one error that ends the process, in the file
// named by the ErrorLogFile setting (error.log). The report holds the time and
// the environment of the run, the settings, the open tables, the error record,
// the calling chain and a copy of the screen (log_lines.h has the layout);
// every line ends with CR LF.
//
// The file is created (an existing one is emptied), or, with the append flag,
// opened and written at its end when it exists. When the file cannot be
// created under its name, error.log is tried; when that fails too, nothing is
// written. Only a regular file is written: a symbolic link or a device
// under the name is not used, since the working directory may be shared
// with other users. A write that fails is ignored and the next line is still
// tried.
// A log that could not be created, or that a write left short, is reported on
// the error output as one line: the file's name, "not written" or "written
// short", and the system's reason with its code ("(DOS Error 112)"). A log
// file that this call created and could not write a line to is removed, so
// that no empty file passes for a report; one that was there before is left
// as the create emptied it. Nothing here raises an error.
#pragma once

#include "error/error.h"

namespace vk::ops {

void LOGERROR(const Error& error);

}  // namespace vk::ops
