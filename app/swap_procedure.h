// MAIN, the tool's whole own logic: open the table zo for exclusive use and,
// in every record, exchange KOMU and TRASA through AUTO, then blank AUTO.
#pragma once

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

void MAIN();

}  // namespace vk
