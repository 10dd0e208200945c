// MAIN, the tool's whole own logic: open the table zo for exclusive use and,
// in every record, exchange KOMU and TRASA through AUTO, then blank AUTO.
#pragma once

#include <cstdint>

namespace vk {

// The statement lines of MAIN; diagnostics report them.
enum SwapLine : unsigned short {
  kLineFileNameCase = 7,
  kLineDirNameCase = 8,
  kLineFileNameTrim = 9,
  kLineOpen = 12,
  kLineGoTop = 13,
  kLineLoopTest = 14,
  kLineKomuToAuto = 15,
  kLineTrasaToKomu = 16,
  kLineAutoToTrasa = 17,
  kLineBlankAuto = 18,
  kLineSkip = 19,
};

// How far MAIN got, for the report of a run that ended before the blank
// record: the records it left with a skip, and where it stopped.
struct SwapProgress {
  uint32_t recordsLeft = 0;  // skips that returned, one per record left
  bool stopped = false;      // the run ended before the loop found the end
  uint16_t stopLine = 0;     // the line it stopped at
  bool stoppedInside = false;  // an error ended the statement of that line; else it never began
  void stopAt(uint16_t line, bool inside) {
    stopped = true;
    stopLine = line;
    stoppedInside = inside;
  }
};

void MAIN();
void MAIN(SwapProgress& progress);

}  // namespace vk
