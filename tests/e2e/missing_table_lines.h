// What a run without a terminal prints on standard error when zo.dbf is
// missing: the lines Quit writes, each begun by a line ending (the last line
// ending, or a line about error.log, follows them).
#pragma once

#include <string>

namespace vk::e2e {

inline const std::string kMissingTableChain =
    "\r\nError DBFNTX/1001  Open error: zo.dbf (DOS Error 2)\r\n"
    "\r\nError at ...: DBUSEAREA(0) in Module: "
    "\r\nCalled from : MAIN(12) in Module: VESKARO";

}  // namespace vk::e2e
