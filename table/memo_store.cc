// The memo layer: texts of Memo fields in the .dbt file, in 512-byte blocks.
//
// Block 0 is the memo header; its first four bytes hold the next free block.
// A text starts at the first byte of its block and ends at the first 0x1A.
// Blocks no record refers to any more are never reused: the file only grows.
#include "table/memo_store.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "error/launch.h"
#include "table/area_error.h"
#include "table/dbf_format.h"
#include "table/file_open.h"
#include "table/memo_field.h"

namespace vk {

namespace {

constexpr uint8_t kTextEnd = dbf::kEndOfFile;
constexpr char kTextEndChar = static_cast<char>(kTextEnd);
// A text shorter than this fits in its block with its terminator, so it may
// be rewritten where it is.
constexpr std::size_t kInPlaceLimit = kMemoBlockSize - 1;
// The first piece a text is read in: a page of eight blocks.
constexpr std::size_t kFirstMemoRead = 8 * kMemoBlockSize;
// The longest piece of a long text read or written in one call.
constexpr uint32_t kLargestMemoRead = 1024 * 1024;
// The pieces a long text is measured in.
constexpr std::size_t kLengthPiece = 64 * 1024;
// A text up to this long is copied to go out with its terminator in one write.
constexpr std::size_t kJoinedWriteLimit = 64 * 1024;
// A text is followed by at least two 0x1A: readers of the format that look
// for the pair would otherwise run on into the next text when a single one
// fills the last block. This engine ends a text at the first.
constexpr std::size_t kMinTextEnd = 2;

// The blocks a text takes with its terminator, up to the end of its last block.
uint64_t BlocksTaken(std::size_t length) {
  return (static_cast<uint64_t>(length) + kMinTextEnd + kMemoBlockSize - 1) / kMemoBlockSize;
}

uint64_t BlockOffset(uint32_t block) { return static_cast<uint64_t>(block) * kMemoBlockSize; }

// Whether a read that moved fewer bytes than asked failed: refused, or cut
// short before the end of the file, which would cut a text without a word.
bool ReadCutShort(FileHandle file, uint64_t offset, uint32_t got) {
  if (LastFileError() != 0) return true;
  const uint64_t size = FileSize(file);
  return LastFileError() != 0 || offset + got < size;
}

}  // namespace

// Holds the memo file's lock byte for one read or write in shared use.
class MemoLock {
 public:
  MemoLock(FileHandle memoFile, bool shared, uint16_t mode)
      : file_(memoFile), held_(shared && FileLockLarge(memoFile, 0, 1, mode | kLockWait)) {}
  ~MemoLock() {
    if (held_) (void)FileLockLarge(file_, 0, 1, kUnlock);
  }
  MemoLock(const MemoLock&) = delete;
  MemoLock& operator=(const MemoLock&) = delete;

 private:
  FileHandle file_;
  bool held_;
};

bool MemoStore::open(const std::string& name, uint16_t openMode, bool shared) {
  shared_ = shared;
  // Every failure is raised, and without the system's code: the default
  // handler answers a file in use quietly, which suits a table another
  // program holds but would hide why a table that is there cannot be used.
  const auto reported = [](uint16_t) -> std::optional<uint16_t> { return 0; };
  // Texts live at positions in a regular file. A device or pipe would read
  // every text as empty, for the run to store the empty texts back, or would
  // take the texts written into it.
  std::string resolved;
  const FileHandle handle = OpenRetrying(driver_, name, openMode, reported, true, resolved);
  if (handle == kNoFile) return false;
  file_ = handle;
  name_ = resolved;
  sizeKnown_ = false;
  ahead_.attach(handle);
  return memoFileOfThisFormat();
}

uint16_t MemoStore::close() {
  FileClose(file_);
  const uint16_t code = LastFileError();
  file_ = kNoFile;
  sizeKnown_ = false;
  ahead_.detach();
  return code;
}

// A FoxPro memo file (.fpt) keeps its block size in header bytes 6-7, and its
// blocks start with a type and a length: read as texts of this format, its
// blocks lie elsewhere and its texts would read as empty, for the run to
// store them back empty. It is refused before anything is read or written.
// A memo file of this format leaves those bytes 0.
bool MemoStore::memoFileOfThisFormat() {
  constexpr std::size_t kBlockSizeAt = 6;
  Error corruption;
  bool raised = false;
  for (;;) {
    uint8_t header[8] = {};
    const uint32_t got = FileReadAt(file_, header, sizeof header, 0);
    if (got < sizeof header || (header[kBlockSizeAt] == 0 && header[kBlockSizeAt + 1] == 0)) {
      return true;
    }
    if (!raised) {
      corruption = MakeAreaError(area_errors::kCorruption, area_errors::kCorruptionSub,
                                 name_, 0, kCanRetry | kCanDefault);
      raised = true;
    }
    if (raiseAreaError(driver_, corruption) != ErrorAction::Retry) return false;
  }
}

// In exclusive use only this area changes the memo file, so its size is
// learned once and then followed through the writes; in shared use another
// process may have appended since, and it is asked every time.
bool MemoStore::memoFileSize(uint64_t& size) {
  if (!shared_ && sizeKnown_) {
    size = size_;
    return true;
  }
  size = FileSize(file_);
  if (LastFileError() != 0) return false;
  size_ = size;
  sizeKnown_ = true;
  return true;
}

void MemoStore::noteMemoWritten(const void* bytes, uint32_t count, uint64_t offset) {
  size_ = std::max(size_, offset + count);
  ahead_.noteWrite(bytes, count, offset);
}

// In exclusive use from the read-ahead, whose reads know where the file ends;
// in shared use, or while the size cannot be learned, from the file.
MemoStore::MemoRead MemoStore::readMemoAt(void* into, uint32_t size, uint64_t offset,
                                        uint32_t& got) {
  uint64_t fileSize = 0;
  if (!shared_ && memoFileSize(fileSize)) {
    return ahead_.read(into, size, offset, fileSize, got) ? MemoRead::Done : MemoRead::Failed;
  }
  got = FileReadAt(file_, into, size, offset);
  return got == size ? MemoRead::Done : MemoRead::Short;
}

bool MemoStore::memoReadFailed(MemoRead read, uint64_t offset, uint32_t got) const {
  return read == MemoRead::Failed || (read == MemoRead::Short && ReadCutShort(file_, offset, got));
}

bool MemoStore::raiseMemoReadError() {
  Error error = MakeAreaError(area_errors::kReadError, area_errors::kReadErrorSub, name_,
                              LastFileError(), 0);
  (void)raiseAreaError(driver_, error);
  return false;
}

// Bytes at an offset in calls whose counts the file layer carries; false at
// the first write that falls short.
bool MemoStore::writeMemoBytes(std::string_view bytes, uint64_t offset) {
  for (std::size_t done = 0; done < bytes.size();) {
    const auto count = static_cast<uint32_t>(std::min<std::size_t>(bytes.size() - done, kLargestMemoRead));
    const uint32_t written = FileWriteAt(file_, bytes.data() + done, count, offset + done);
    writes_.note();
    noteMemoWritten(bytes.data() + done, written, offset + done);
    if (written < count) return false;
    done += count;
  }
  return true;
}

// A memo file whose last byte, after the header block, is not 0x1A ends in
// the middle of a text: a text appended after it would become its end.
bool MemoStore::memoEndUnmarked(uint64_t size, bool& unmarked) {
  unmarked = false;
  if (size <= kMemoBlockSize) return true;
  uint8_t last = 0;
  uint32_t got = 0;
  const MemoRead read = readMemoAt(&last, 1, size - 1, got);
  if (got == 1) {
    unmarked = last != kTextEnd;
    return true;
  }
  return !memoReadFailed(read, size - 1, got) || raiseMemoReadError();
}

// Reads the text's pieces up to its first 0x1A or the end of the file. A
// read the file system refuses or cuts short is reported; the end of the
// file is not.
bool MemoStore::memoLength(uint32_t block, std::size_t& length) {
  length = 0;
  std::vector<uint8_t> piece(kLengthPiece);
  const auto size = static_cast<uint32_t>(piece.size());
  for (uint64_t offset = BlockOffset(block);; offset += size) {
    uint32_t got = 0;
    const MemoRead read = readMemoAt(piece.data(), size, offset, got);
    if (memoReadFailed(read, offset, got)) return raiseMemoReadError();
    const uint8_t* end = std::find(piece.data(), piece.data() + got, kTextEnd);
    length += static_cast<std::size_t>(end - piece.data());
    if (got < size || end != piece.data() + got) return true;
  }
}

std::size_t MemoStore::textLength(uint32_t block) {
  if (block == 0 || file_ == kNoFile) return 0;
  MemoLock lock(file_, shared_, kLockShared);
  std::size_t length = 0;
  return memoLength(block, length) ? length : 0;
}

// A text is read into a buffer on the stack first: it holds most texts with
// their end mark, so a text costs one read and one copy. It ends at the
// first 0x1A, or where the file ends. A longer text is measured first and
// then read into a string of just its length, in pieces no longer than
// kLargestMemoRead: it takes its length in memory and little more, where a
// buffer grown by doubling would take up to three times, and no piece is too
// long for a read's 32-bit count.
std::string MemoStore::readText(uint32_t block) {
  if (block == 0 || file_ == kNoFile) return {};
  MemoLock lock(file_, shared_, kLockShared);
  const uint64_t start = BlockOffset(block);
  char first[kFirstMemoRead];
  uint32_t got = 0;
  const MemoRead read = readMemoAt(first, sizeof first, start, got);
  const char* end = std::find(first, first + got, kTextEndChar);
  const bool marked = end != first + got;
  if (!marked && memoReadFailed(read, start, got)) {
    (void)raiseMemoReadError();
    return {};
  }
  if (marked || got < sizeof first) return std::string(first, static_cast<std::size_t>(end - first));

  std::size_t length = 0;
  if (!memoLength(block, length)) return {};
  std::string text(length, '\0');
  for (std::size_t done = 0; done < length; done += got) {
    const auto count = static_cast<uint32_t>(std::min<std::size_t>(length - done, kLargestMemoRead));
    const MemoRead again = readMemoAt(text.data() + done, count, start + done, got);
    if (got < count) {
      if (memoReadFailed(again, start + done, got)) {
        (void)raiseMemoReadError();
        return {};
      }
      text.resize(done + got);  // another process cut the file since
      break;
    }
  }
  return text;
}

bool MemoStore::writeText(const FieldDesc& field, std::string_view text, uint32_t& block,
                          const std::function<bool()>& beforeInPlace) {
  const auto writeError = [this] { return raiseFileWriteError(driver_, name_, LastFileError()); };
  MemoLock lock(file_, shared_, kLockExclusive);
  // Texts are written only where the file is: a text goes in place over the
  // field's old one when that lies inside the file, and is otherwise
  // appended where the file ends. The next free block of the memo header is
  // not trusted: 0, or a block inside the file, would write over the header
  // or another text, and a block beyond the end (the header's or a damaged
  // field's) would leave a hole as large as the damage says, hundreds of
  // gigabytes on a system without sparse files, for a text without its end
  // mark to run into. Where the header is sound, it names the end block.
  uint64_t size = 0;
  if (!memoFileSize(size)) return writeError();  // nowhere known to write
  const uint64_t endBlock = std::max<uint64_t>(1, (size + kMemoBlockSize - 1) / kMemoBlockSize);
  const bool append = block == 0 || block >= endBlock || text.size() >= kInPlaceLimit;
  bool markEnd = false;  // a 0x1A goes at the old end first
  if (append) {
    if (!memoEndUnmarked(size, markEnd)) return false;
    // The text that runs to the end of the file keeps its length: it gets a
    // 0x1A there, and the appended text starts in the next block.
    const uint64_t chosen = markEnd ? size / kMemoBlockSize + 1 : endBlock;
    const uint64_t following = chosen + BlocksTaken(text.size());
    if (following > std::numeric_limits<uint32_t>::max() ||
        !MemoBlockFits(field, static_cast<uint32_t>(chosen))) {
      Error error = MakeAreaError(area_errors::kDataWidth, area_errors::kDataWidthSub,
                                  name_, 0, kCanDefault);
      (void)raiseAreaError(driver_, error);
      return false;
    }
    block = static_cast<uint32_t>(chosen);
  }

  if (!append && !beforeInPlace()) return false;

  if (markEnd && !writeMemoBytes(std::string_view(&kTextEndChar, 1), size)) return writeError();

  // The text and its terminator (2 to 513 bytes of 0x1A up to the block end)
  // go in one write; a long text goes as it is, not copied, and its
  // terminator after it.
  const auto endBytes = static_cast<std::size_t>(BlocksTaken(text.size()) * kMemoBlockSize - text.size());
  const uint64_t at = BlockOffset(block);
  bool whole = false;
  if (text.size() <= kJoinedWriteLimit) {
    std::string data(text);
    data.append(endBytes, kTextEndChar);
    whole = writeMemoBytes(data, at);
  } else {
    whole = writeMemoBytes(text, at) &&
            writeMemoBytes(std::string(endBytes, kTextEndChar), at + text.size());
  }
  if (!whole) return writeError();

  if (append) {
    char header[4];
    dbf::WriteLE32(reinterpret_cast<uint8_t*>(header), static_cast<uint32_t>(block + BlocksTaken(text.size())));
    if (!writeMemoBytes(std::string_view(header, sizeof header), 0)) return writeError();
  }
  return true;
}

}  // namespace vk
