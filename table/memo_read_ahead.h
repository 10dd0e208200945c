// Read-ahead of the memo file of a table in exclusive use.
//
// Only the work area changes such a file, so its bytes can be kept in memory
// as long as every write the area makes goes into them too. The texts of a
// table read in order then cost one read call per 256 KiB instead of one per
// text, and a text just appended is read back without a call.
//
// Two pieces of the file are kept: where the texts are read in order, and the
// end of the file, where appended texts go; a read neither holds replaces the
// one used less recently. A piece that reached the end of the file when read
// grows with the writes appended right after it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fs/file_access.h"

namespace vk {

class MemoReadAhead {
 public:
  static constexpr uint32_t kBytes = 256 * 1024;

  void attach(FileHandle file);
  void detach();  // forgets everything and gives the memory back

  // What FileReadAt(file, into, size, offset) would give on a file of
  // `fileSize` bytes: the bytes up to the end of the file. False when a
  // piece could not be read whole (the file layer's code tells why, 0 for a
  // read cut short); nothing is copied then, and `got` is 0.
  [[nodiscard]] bool read(void* into, uint32_t size, uint64_t offset, uint64_t fileSize,
                          uint32_t& got);
  // The area wrote `count` bytes at `offset`.
  void noteWrite(const void* bytes, uint32_t count, uint64_t offset);

 private:
  struct Piece {
    std::vector<uint8_t> bytes;  // the file's bytes from `start` on
    uint64_t start = 0;
    bool toEnd = false;  // the bytes reach the end of the file
    uint64_t lastUse = 0;
    uint64_t end() const { return start + bytes.size(); }
  };

  FileHandle file_ = kNoFile;
  std::array<Piece, 2> pieces_;
  uint64_t uses_ = 0;
};

}  // namespace vk
