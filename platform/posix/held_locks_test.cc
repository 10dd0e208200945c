/*
 * Checks HeldLocks against the Windows locking rules: which overlaps are admitted, that an unlock
 * must name one exact locked range, and which parts of a released range the handle's other locks
 * still cover.
 */
#include "platform/posix/held_locks.h"

#include <gtest/gtest.h>

namespace vk::platform {
namespace {

TEST(HeldLocksTest, AdmitsAsWindowsLocksOverlap) {
  struct Case {
    const char* what;
    ByteRange held;
    bool heldShared;
    ByteRange wanted;
    bool wantedShared;
    bool admitted;
  };
  const Case cases[] = {
      {"exclusive over own exclusive", {10, 10}, false, {15, 1}, false, false},
      {"shared over own exclusive", {10, 10}, false, {15, 1}, true, false},
      {"exclusive over own shared", {10, 10}, true, {19, 5}, false, false},
      {"shared over own shared", {10, 10}, true, {15, 10}, true, true},
      {"adjacent exclusive", {10, 10}, false, {20, 5}, false, true},
      {"adjacent before", {10, 10}, false, {0, 10}, false, true},
      {"empty range overlaps nothing", {10, 10}, false, {15, 0}, false, true},
  };
  for (const Case& c : cases) {
    HeldLocks locks;
    // Each case starts from a single held lock, so only that pair decides the result.
    locks.add(c.held, c.heldShared);
    EXPECT_EQ(locks.admits(c.wanted, c.wantedShared), c.admitted) << c.what;
  }
}

TEST(HeldLocksTest, UnlockNamesExactlyOneLockedRange) {
  HeldLocks locks;
  // The same shared range added twice counts as two locks. Each needs its own remove, and a third
  // remove finds none.
  locks.add({10, 10}, true);
  locks.add({10, 10}, true);
  // Ranges that lie inside or overlap a held lock but are not equal to it are refused.
  EXPECT_FALSE(locks.remove({10, 9}));
  EXPECT_FALSE(locks.remove({11, 9}));
  EXPECT_TRUE(locks.remove({10, 10}));
  EXPECT_TRUE(locks.remove({10, 10}));
  EXPECT_FALSE(locks.remove({10, 10}));
}

TEST(HeldLocksTest, ReleasesOnlyWhatNoOtherLockCovers) {
  struct Case {
    const char* what;
    std::vector<ByteRange> others;
    ByteRange released;
    std::vector<ByteRange> uncovered;
  };
  const Case cases[] = {
      {"alone", {}, {5, 10}, {{5, 10}}},
      {"covered in the middle", {{8, 2}}, {5, 10}, {{5, 3}, {10, 5}}},
      {"covered at both ends", {{0, 7}, {12, 10}}, {5, 10}, {{7, 5}}},
      {"covered twice, overlapping", {{6, 4}, {7, 2}, {9, 3}}, {5, 10}, {{5, 1}, {12, 3}}},
      {"covered wholly", {{0, 100}}, {5, 10}, {}},
      {"others elsewhere", {{20, 5}}, {5, 10}, {{5, 10}}},
  };
  for (const Case& c : cases) {
    HeldLocks locks;
    // The others are added as shared so that they may overlap each other. The released range
    // itself is never added, because uncovered looks only at what remains after a remove.
    for (const ByteRange& other : c.others) locks.add(other, true);
    EXPECT_EQ(locks.uncovered(c.released), c.uncovered) << c.what;
  }
}

}  // namespace
}  // namespace vk::platform
