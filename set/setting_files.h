// The output files of the settings AltFile (19), ExtraFile (22) and
// PrintFile (24), the printer file that Device "PRINTER" needs, and the trace
// file name of setting 103. Each output file is either closed (handle -1) or
// open under the name its setting holds; only SET and CloseSettingFiles
// move it between the two.
#pragma once

#include <cstdint>
#include <string>

#include "base/value.h"

namespace vk {

bool IsOutputFileSetting(int32_t number);

// The name the setting holds, empty when none.
Value OutputFileName(int32_t number);

// A text closes the file open under the old name (AltFile and ExtraFile write
// the end-of-file byte 26 first), takes the new name and opens it for writing
// with the setting's default extension: recreated, or written at its end when
// append is true. A failed open raises the TERM create error; retry repeats
// the open, default leaves no file open. An empty name leaves no file open
// (PrintFile then names "PRN"); NIL clears AltFile and is ignored by the other
// two; any other value is ignored.
void ChangeOutputFile(int32_t number, const Value& newValue, bool append);

// After Device changed: "PRINTER" (any case) opens the printer file if it is
// not open yet; any other device closes a printer file that was opened for
// the device alone, unless Printer is on.
void ApplyDevice();

// A new trace file name is opened for writing at once and closed again; a
// failure to open it goes unreported.
void TouchTraceFile(const std::string& name, bool append);

// Shutdown: closes the output files of settings 19, 22 and 24, writing the
// end-of-file byte 26 into the first two before closing.
void CloseSettingFiles();

}  // namespace vk
