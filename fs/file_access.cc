// Handles: open, create, transfer, position, lock, flush and close. Each call
// is one call of the installed file system (a refused seek asks for the
// position it keeps) and records its code for LastFileError / LastOsError.
#include "fs/file_access.h"

#include "fs/file_layer_state.h"
#include "fs/file_name.h"
#include "platform/file_system.h"

namespace vk {
namespace {

using platform::Access;
using platform::Disposition;
using platform::Files;
using platform::OpenRequest;
using platform::SeekFrom;

// Only the low byte of a lock mode picks between lock and unlock; the shared and wait flags are
// tested on the whole mode.
constexpr uint16_t kLowByte = 0xFF;

// Records the call's code even on success, so each call replaces lastCode. A failure returns the
// given value instead of the result's.
template <typename T>
T Recorded(const platform::Result<T>& result, T failure) {
  RecordFileCode(result.code);
  return result.ok() ? result.value : failure;
}

// Only the two low bits of the mode pick the access; a value matching none of the three open
// constants gets Access::None.
Access AccessOf(uint16_t mode) {
  switch (mode & 3) {
    case kOpenRead:
      return Access::Read;
    case kOpenWrite:
      return Access::Write;
    case kOpenReadWrite:
      return Access::ReadWrite;
  }
  return Access::None;
}

// Bits 4-6; every value but the three deny values lets others read and write.
OpenRequest SharingOf(uint16_t mode) {
  OpenRequest request;
  switch (mode & 0x70) {
    case kShareExclusive:
      request.othersMayRead = request.othersMayWrite = false;
      break;
    case kShareDenyWrite:
      request.othersMayWrite = false;
      break;
    case kShareDenyRead:
      request.othersMayRead = false;
      break;
  }
  return request;
}

FileHandle Open(const std::string& name, const OpenRequest& request) {
  return Recorded(Files().open(name, request), kNoFile);
}

// A created file is always opened read-write, with the archive attribute added to those given. The
// caller's sharing is kept, and an existing file is replaced unless another disposition is passed.
FileHandle Create(const std::string& name, uint16_t attributes, OpenRequest request,
                  Disposition disposition = Disposition::CreateAlways) {
  request.access = Access::ReadWrite;
  request.disposition = disposition;
  request.attributes = platform::kAttributeArchive | attributes;
  return Open(name, request);
}

// A write of no bytes sets the end of the file at the current position.
uint32_t Truncate(FileHandle handle) {
  RecordFileCode(Files().truncate(handle));
  // Zero is the byte count of the empty write, whether or not the truncate succeeded.
  return 0;
}

SeekFrom OriginOf(uint16_t origin) {
  // Bit 2 wins over bit 1, so origin 3 seeks from the end.
  if (origin & 2) return SeekFrom::End;
  if (origin & 1) return SeekFrom::Current;
  return SeekFrom::Start;
}

// Steps shared by both widths: a negative offset from the start is refused
// without moving; a refused or failed move answers the unchanged position.
uint64_t Seek(FileHandle handle, int64_t offset, uint16_t origin) {
  const SeekFrom from = OriginOf(origin);
  if (from == SeekFrom::Start && offset < 0) {
    const uint64_t position = Files().seek(handle, 0, SeekFrom::Current).value;
    // At position 100, a seek to -1 from the start returns 100 and leaves kSeek as the last code.
    RecordFileCode(win32::kSeek);
    return position;
  }
  const platform::Result<uint64_t> moved = Files().seek(handle, offset, from);
  if (moved.ok()) {
    RecordFileCode(win32::kSuccess);
    return moved.value;
  }
  // The position query's Result is not recorded, so lastCode keeps the failed move's code.
  const uint64_t position = Files().seek(handle, 0, SeekFrom::Current).value;
  RecordFileCode(moved.code);
  return position;
}

bool Lock(FileHandle handle, uint64_t offset, uint64_t length, uint16_t mode) {
  switch (mode & kLowByte) {
    case kLockExclusive: {
      const platform::LockKind kind{(mode & kLockShared) != 0,
                                    (mode & kLockWait) != 0 && TheFileLayerState().lockWait};
      return RecordFileCode(Files().lock(handle, offset, length, kind));
    }
    case kUnlock:
      return RecordFileCode(Files().unlock(handle, offset, length));
  }
  // Neither lock nor unlock: refused without asking the system.
  return RecordFileCode(win32::kInvalidParameter);
}

}  // namespace

FileLayerState& TheFileLayerState() {
  // One state for the whole file layer, made on first use.
  static FileLayerState state;
  return state;
}

bool RecordFileCode(win32::Code code) {
  TheFileLayerState().lastCode = code;
  // True only for kSuccess; any other code is kept for LastFileError and LastOsError.
  return code == win32::kSuccess;
}

FileHandle FileOpen(std::string_view name, uint16_t mode) {
  OpenRequest request = SharingOf(mode);
  request.access = AccessOf(mode);
  return Open(ConvertFileName(name, true), request);
}

FileHandle FileCreate(std::string_view name, uint16_t attributes) {
  return Create(ConvertFileName(name, true), attributes, SharingOf(kShareExclusive));
}

FileHandle FileCreateShared(std::string_view name, uint16_t attributes, uint16_t mode) {
  return Create(ConvertFileName(name, false), attributes, SharingOf(mode));
}

RegularFileOpen FileCreateRegular(std::string_view name, uint16_t attributes) {
  const std::string converted = ConvertFileName(name, true);
  OpenRequest request = SharingOf(kShareExclusive);
  request.regularFileOnly = true;
  // Made new first, so that the caller knows whether the file is its own.
  const FileHandle made = Create(converted, attributes, request, Disposition::CreateNew);
  // A new file is returned as owned, and a failure other than the name being taken is returned as
  // it is.
  if (made != kNoFile || TheFileLayerState().lastCode != win32::kFileExists) {
    return {made, made != kNoFile};
  }
  // The file exists, so it is opened with the default CreateAlways and reported as not the
  // caller's own.
  return {Create(converted, attributes, request), false};
}

FileHandle FileOpenRegular(std::string_view name, uint16_t mode) {
  OpenRequest request = SharingOf(mode);
  request.access = AccessOf(mode);
  request.regularFileOnly = true;
  return Open(ConvertFileName(name, true), request);
}

void FileClose(FileHandle handle) { RecordFileCode(Files().close(handle)); }

uint16_t FileRead(FileHandle handle, void* buffer, uint16_t count) {
  return static_cast<uint16_t>(FileReadLarge(handle, buffer, count));
}

uint16_t FileWrite(FileHandle handle, const void* buffer, uint16_t count) {
  return static_cast<uint16_t>(FileWriteLarge(handle, buffer, count));
}

uint32_t FileReadLarge(FileHandle handle, void* buffer, uint32_t count) {
  return Recorded(Files().read(handle, buffer, count), 0u);
}

uint32_t FileWriteLarge(FileHandle handle, const void* buffer, uint32_t count) {
  // A count of zero, also when it comes through FileWrite, truncates at the current position
  // instead of writing.
  if (count == 0) return Truncate(handle);
  return Recorded(Files().write(handle, buffer, count), 0u);
}

uint32_t FileReadAt(FileHandle handle, void* buffer, uint32_t count, uint64_t offset) {
  return Recorded(Files().readAt(handle, buffer, count, offset), 0u);
}

uint32_t FileWriteAt(FileHandle handle, const void* buffer, uint32_t count, uint64_t offset) {
  return Recorded(Files().writeAt(handle, buffer, count, offset), 0u);
}

uint64_t FileSize(FileHandle handle) {
  // 0 is also the answer on failure; LastFileError tells it apart from an empty file.
  return Recorded(Files().size(handle), uint64_t{0});
}

bool FileIsRegular(FileHandle handle) {
  // A failed query counts as not regular.
  return Recorded(Files().kind(handle), platform::FileKind::Other) == platform::FileKind::Regular;
}

uint32_t FileSeek(FileHandle handle, int32_t offset, uint16_t origin) {
  // The 32-bit offset is widened with its sign, and a position of 4 GiB or more keeps only its low
  // 32 bits.
  return static_cast<uint32_t>(Seek(handle, offset, origin));
}

uint64_t FileSeekLarge(FileHandle handle, int64_t offset, uint16_t origin) {
  return Seek(handle, offset, origin);
}

uint64_t FileTell(FileHandle handle) {
  // 0 on failure, as with FileSize.
  return Recorded(Files().seek(handle, 0, SeekFrom::Current), uint64_t{0});
}

void FileCommit(FileHandle handle) { RecordFileCode(Files().flush(handle)); }

bool FileLock(FileHandle handle, uint32_t offset, uint32_t length, uint16_t mode) {
  return Lock(handle, offset, length, mode);
}

bool FileLockLarge(FileHandle handle, uint64_t offset, uint64_t length, uint16_t mode) {
  return Lock(handle, offset, length, mode);
}

uint16_t LastFileError() {
  const win32::Code code = TheFileLayerState().lastCode;
  // Callers know one code for a name that is taken.
  return static_cast<uint16_t>(code == win32::kAlreadyExists ? win32::kAccessDenied : code);
}

uint16_t LastOsError() { return static_cast<uint16_t>(TheFileLayerState().lastCode); }

}  // namespace vk
