// The byte-range locks that one handle holds, kept beside the kernel's own
// record so that locks behave as Windows locks do: an exclusive lock
// overlaps no other lock of the handle, shared locks may overlap each other,
// and an unlock names exactly one range that was locked. The kernel merges
// and splits ranges instead, so without this record an unlock could drop
// bytes that another lock of the same handle still covers.
#pragma once

#include <cstdint>
#include <vector>

namespace vk::platform {

struct ByteRange {
  uint64_t offset = 0;
  uint64_t length = 0;  // 0: an empty range, which overlaps nothing
  uint64_t end() const { return offset + length; }
  bool overlaps(const ByteRange& other) const {
    return length != 0 && other.length != 0 && offset < other.end() && other.offset < end();
  }
  bool operator==(const ByteRange&) const = default;
};

class HeldLocks {
 public:
  // Whether the handle may add this lock beside the ones it holds.
  bool admits(const ByteRange& range, bool shared) const;
  void add(const ByteRange& range, bool shared);
  // Forgets one lock of exactly this range; false when the handle holds none.
  bool remove(const ByteRange& range);
  // The parts of the range that no held lock covers, in order: what the
  // kernel must release after a remove.
  std::vector<ByteRange> uncovered(const ByteRange& range) const;

 private:
  struct Held {
    ByteRange range;
    bool shared = false;
  };
  std::vector<Held> held_;
};

}  // namespace vk::platform
