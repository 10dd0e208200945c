// The goal of the tool's run against the raw pass with its fsync on the same
// table, which depends on what the fsync costs on the machine.
//
// Where the fsync is cheap next to the copy (a disk that keeps no volatile
// cache, memory-backed storage), the raw pass is mostly the copy in and out
// of the system's cache, which the tool does on threads beside its own work:
// it must come in under the raw pass. Where the fsync is dear (the disk's
// cache is flushed, here a virtual disk's host), the raw pass is mostly that
// wait, which the tool can only shorten by flushing while it works: it must
// come close to it.
#pragma once

namespace vk::bench {

enum class FsyncCost { Cheap, Dear };

struct PairedGoal {
  FsyncCost cost = FsyncCost::Cheap;
  double fsyncShare = 0;  // of the raw pass's time
  double limit = 0;       // the highest tool / raw pass ratio that meets the goal
};

// Dear when the raw pass spends at least half its time in the fsync.
PairedGoal GoalFor(double rawSeconds, double fsyncSeconds);

const char* CostName(FsyncCost cost);

}  // namespace vk::bench
