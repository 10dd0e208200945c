/*
 * Sets the fsync cost from the raw pass's fsync share and picks the allowed tool / raw ratio: 1.2
 * if dear, 0.9 if cheap.
 */
#include "bench/paired_goal.h"

namespace vk::bench {

PairedGoal GoalFor(double rawSeconds, double fsyncSeconds) {
  // A zero raw time gives share 0, which counts as Cheap.
  const double share = rawSeconds > 0 ? fsyncSeconds / rawSeconds : 0;
  const FsyncCost cost = share >= 0.5 ? FsyncCost::Dear : FsyncCost::Cheap;
  return {cost, share, cost == FsyncCost::Dear ? 1.2 : 0.9};
}

const char* CostName(FsyncCost cost) { return cost == FsyncCost::Dear ? "dear" : "cheap"; }

}  // namespace vk::bench
