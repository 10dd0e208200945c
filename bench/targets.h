// The benchmark's targets, each printed with the figure it is judged by and
// whether this run met it.
#pragma once

#include <vector>

#include "bench/figures.h"

namespace vk::bench {

// `instructions` below 0: not counted.
void PrintTargets(const std::vector<Figures>& figures, const std::vector<MemoFigures>& memo,
                  const StartupFigures& startup, double instructions);

}  // namespace vk::bench
