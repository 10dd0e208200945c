/*
 * Keeps one handle's byte-range locks as a plain list. admits scans the list for a conflicting
 * overlap, add appends without checking, remove drops the first exact match, and uncovered sweeps
 * the overlapping locks in offset order to find the gaps the kernel must unlock.
 */
#include "platform/posix/held_locks.h"

#include <algorithm>

namespace vk::platform {

bool HeldLocks::admits(const ByteRange& range, bool shared) const {
  return std::none_of(held_.begin(), held_.end(), [&](const Held& held) {
    // An overlap conflicts unless both locks are shared. An empty range never overlaps, so it is
    // always admitted.
    return held.range.overlaps(range) && !(shared && held.shared);
  });
}

void HeldLocks::add(const ByteRange& range, bool shared) { held_.push_back({range, shared}); }

bool HeldLocks::remove(const ByteRange& range) {
  auto found = std::find_if(held_.begin(), held_.end(),
                            [&](const Held& held) { return held.range == range; });
  if (found == held_.end()) return false;
  held_.erase(found);
  return true;
}

std::vector<ByteRange> HeldLocks::uncovered(const ByteRange& range) const {
  std::vector<ByteRange> covering;
  for (const Held& held : held_) {
    if (held.range.overlaps(range)) covering.push_back(held.range);
  }
  std::sort(covering.begin(), covering.end(),
            [](const ByteRange& a, const ByteRange& b) { return a.offset < b.offset; });

  std::vector<ByteRange> gaps;
  // Example: for range {5,10} with covers {6,4}, {7,2} and {9,3}, the gap {5,1} comes first and
  // next goes to 10, 10, 12; the tail gap is then {12,3}.
  uint64_t next = range.offset;  // first byte not yet known to be covered
  for (const ByteRange& cover : covering) {
    if (cover.offset > next) gaps.push_back({next, cover.offset - next});
    next = std::max(next, cover.end());
  }
  if (next < range.end()) gaps.push_back({next, range.end() - next});
  return gaps;
}

}  // namespace vk::platform
