/*
 * Serves reads of the memo file from two in-memory pieces and keeps them in step with the area's
 * writes. read clips a request to the file size, then copies from a piece that holds all of it or
 * refills the least recently used piece from the request's block boundary. noteWrite copies
 * written bytes into any piece they overlap and lengthens a piece that ends at the file end.
 */
#include "table/memo_read_ahead.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "table/drivers.h"

namespace vk {

void MemoReadAhead::attach(FileHandle file) {
  detach();
  file_ = file;
}

void MemoReadAhead::detach() {
  file_ = kNoFile;
  pieces_ = {};
  uses_ = 0;
}

bool MemoReadAhead::read(void* into, uint32_t size, uint64_t offset, uint64_t fileSize,
                         uint32_t& got) {
  // A request at or past the end gives got 0 and success; 100 bytes at offset 950 of a 1000-byte
  // file give got 50.
  got = offset >= fileSize ? 0 : static_cast<uint32_t>(std::min<uint64_t>(size, fileSize - offset));
  if (got == 0) return true;
  const auto holds = [&](const Piece& piece) {
    return offset >= piece.start && offset + got <= piece.end();
  };
  auto piece = std::find_if(pieces_.begin(), pieces_.end(), holds);
  if (piece == pieces_.end()) {
    piece = std::min_element(pieces_.begin(), pieces_.end(), [](const Piece& a, const Piece& b) {
      return a.lastUse < b.lastUse;
    });
    // From the start of the block, so that the text's neighbours come along.
    const uint64_t start = offset - offset % kMemoBlockSize;
    // The whole request at least, otherwise up to kBytes or up to the file end, whichever is less.
    const uint32_t wanted = static_cast<uint32_t>(
        std::max<uint64_t>(offset + got - start, std::min<uint64_t>(kBytes, fileSize - start)));
    piece->bytes.resize(wanted);
    piece->start = start;
    const uint32_t read = FileReadAt(file_, piece->bytes.data(), wanted, start);
    if (read != wanted) {
      // An emptied piece with lastUse 0 holds nothing and is the first one replaced.
      piece->bytes.clear();
      piece->lastUse = 0;
      got = 0;
      return false;
    }
    piece->toEnd = piece->end() == fileSize;
  }
  // uses_ rises with every served read, so lastUse orders the pieces by recency.
  piece->lastUse = ++uses_;
  std::memcpy(into, piece->bytes.data() + (offset - piece->start), got);
  return true;
}

void MemoReadAhead::noteWrite(const void* bytes, uint32_t count, uint64_t offset) {
  const auto* from = static_cast<const uint8_t*>(bytes);
  const uint64_t end = offset + count;
  for (Piece& piece : pieces_) {
    if (piece.bytes.empty()) continue;
    // A write that starts at or before the piece end and runs past it extends a piece that reached
    // the file end.
    if (piece.toEnd && offset <= piece.end() && end > piece.end()) {
      if (end - piece.start <= kBytes) {
        // The file grew right after it; a piece is at most kBytes long.
        piece.bytes.resize(static_cast<std::size_t>(end - piece.start));
      } else {
        piece.toEnd = false;
      }
    } else if (offset > piece.end()) {
      piece.toEnd = false;  // the file grew beyond it, with a gap
    }
    // Only the overlap of the write and the piece is copied.
    const uint64_t first = std::max(offset, piece.start);
    const uint64_t last = std::min(end, piece.end());
    if (first < last) {
      std::memcpy(piece.bytes.data() + (first - piece.start), from + (first - offset),
                  static_cast<std::size_t>(last - first));
    }
  }
}

}  // namespace vk
