// What the benchmark measured of each table, as the targets judge it.
#pragma once

#include <cstdint>

namespace vk::bench {

// The baseline build beside the tool, when one is given: the median of its
// times and of the rounds' tool / baseline ratios, and the spread of its
// times (RelativeSpread in bench_run.h).
struct BaselineFigures {
  double seconds = 0;
  double ratio = 0;
  double spread = 0;
};

struct Figures {
  uint32_t records = 0;
  double raw = 0;
  double rawFsync = 0;  // the raw pass's fsync alone
  double tool = 0;
  double ratio = 0;  // the median of the rounds' ratios: each round's pair ran under one load
  long peakKb = 0;
  BaselineFigures baseline;
};

struct MemoFigures {
  uint32_t records = 0;
  uint32_t textLength = 0;
  double tool = 0;
  double ratio = 0;  // the median of the rounds' ratios
  BaselineFigures baseline;
};

// The one-record table: the tool against the smallest C++ program started
// the same way.
struct StartupFigures {
  double toolSeconds = 0;
  double programSeconds = 0;  // the smallest C++ program
};

}  // namespace vk::bench
