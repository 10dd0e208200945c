/*
 * Wraps another file system and injects faults into it. Each operation first goes through count,
 * which tallies the call and advances every registered fault that covers it. A due fault either
 * returns a Windows code without calling the wrapped system or caps the bytes a transfer moves.
 * Covering faults separately fail writeAt calls whose range covers a chosen offset in files opened
 * under a matching name. open and close keep the live handles by absolute path, so tests can read
 * or replace a file through the handle that holds it. Shared state is touched under one mutex,
 * which is released before each wrapped call.
 */
#include "testing/fault_file_system.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>

namespace vk {
namespace {

// Sets one bit per operation at its enum position: {Read, Write} gives 0b1100, since Read is 2 and
// Write is 3.
uint32_t Bits(std::initializer_list<FileOp> ops) {
  uint32_t bits = 0;
  for (FileOp op : ops) bits |= 1u << static_cast<unsigned>(op);
  return bits;
}

// A name as the file layer hands it on, or as a test writes it, made
// comparable: absolute, with '/' between its parts.
std::string AbsolutePath(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  // Relative names resolve against the current directory at call time. lexically_normal folds
  // "a/./b" and "a/x/../b" without touching the disk.
  return std::filesystem::absolute(path).lexically_normal().generic_string();
}

}  // namespace

using platform::DirEntry;
using platform::FileId;
using platform::Result;

// n counts from registration, since seen starts at 0. A code of kSuccess here makes count treat
// the fault as a shortening to 0 bytes.
void FaultFileSystem::failCall(std::initializer_list<FileOp> ops, int n, win32::Code code,
                               Persistence persistence) {
  std::lock_guard lock(mutex_);
  faults_.push_back({Bits(ops), n, 0, persistence == Persistence::FromThenOn, code, 0});
}

// Never persistent, so only the nth transfer is cut. Operations other than the four transfers
// ignore a shortening.
void FaultFileSystem::shortenCall(std::initializer_list<FileOp> ops, int n, uint32_t bytes) {
  std::lock_guard lock(mutex_);
  faults_.push_back({Bits(ops), n, 0, false, win32::kSuccess, bytes});
}

// The name is matched at open time, so only files opened after this call are affected.
void FaultFileSystem::failWritesCovering(std::string_view fileName, uint64_t offset,
                                         win32::Code code) {
  std::lock_guard lock(mutex_);
  covering_.push_back({std::string(fileName), offset, code, {}});
}

// Leaves fired_ and the call counts as they are.
void FaultFileSystem::clearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
  covering_.clear();
}

// A 50-byte write from 100 covers offset 120, since 100 <= 120 < 150, but does not cover 150. A
// zero-byte write covers nothing, and the first matching fault wins.
win32::Code FaultFileSystem::coveringFault(FileId file, uint64_t offset, uint32_t count) {
  std::lock_guard lock(mutex_);
  for (const CoveringFault& fault : covering_) {
    const bool named = std::find(fault.files.begin(), fault.files.end(), file) != fault.files.end();
    if (named && offset <= fault.offset && fault.offset < offset + count) {
      ++fired_;
      return fault.code;
    }
  }
  return win32::kSuccess;
}

int FaultFileSystem::calls(FileOp op) const {
  std::lock_guard lock(mutex_);
  return calls_[static_cast<size_t>(op)];
}

// Fault counters are untouched, so pending faults still fire on the same call as before.
void FaultFileSystem::resetCounts() {
  std::lock_guard lock(mutex_);
  calls_.fill(0);
}

int FaultFileSystem::faultsFired() const {
  std::lock_guard lock(mutex_);
  return fired_;
}

// Every fault whose ops include op advances, even after another fired on this call, so several can
// fire together. An error code overrides a shortening, and the last-registered error wins.
FaultFileSystem::Verdict FaultFileSystem::count(FileOp op) {
  std::lock_guard lock(mutex_);
  ++calls_[static_cast<size_t>(op)];
  Verdict verdict;
  for (Fault& fault : faults_) {
    if ((fault.ops & (1u << static_cast<unsigned>(op))) == 0) continue;
    ++fault.seen;
    // With n of 2 and ops {Read}, the first read passes and the second fails; with FromThenOn
    // every later read fails too.
    const bool due = fault.seen == fault.n || (fault.persistent && fault.seen > fault.n);
    if (!due) continue;
    ++fired_;
    if (fault.code != win32::kSuccess) {
      verdict.code = fault.code;
    } else {
      verdict.shorten = true;
      verdict.bytes = fault.bytes;
    }
  }
  return verdict;
}

// A shortening to 40 bytes moves 40 of 100 asked, and all of 10 asked.
uint32_t FaultFileSystem::limit(const Verdict& verdict, uint32_t count) const {
  return verdict.shorten ? std::min(count, verdict.bytes) : count;
}

// A failed open returns kNoFileId without reaching the wrapped system. A successful one is added
// to every covering fault whose name ends the opened name, so "zo.dbf" matches both "dir/zo.dbf"
// and "xzo.dbf".
Result<FileId> FaultFileSystem::open(std::string_view name, const platform::OpenRequest& request) {
  const Verdict verdict = count(FileOp::Open);
  if (verdict.code) return {platform::kNoFileId, verdict.code};
  const Result<FileId> opened = inner_.open(name, request);
  std::lock_guard lock(mutex_);
  for (CoveringFault& fault : covering_) {
    if (opened.ok() && name.ends_with(fault.fileName)) fault.files.push_back(opened.value);
  }
  if (opened.ok()) open_.push_back({AbsolutePath(name), opened.value});
  return opened;
}

// Looks for a handle this layer opened and, failing that, asks a wrapped fault file system, so
// stacked wrappers find handles opened below. The handle is used through the inner file system, so
// these accesses bypass this layer's counts and faults.
FaultFileSystem::Held FaultFileSystem::held(std::string_view path) {
  {
    std::lock_guard lock(mutex_);
    const std::string wanted = AbsolutePath(path);
    const auto open = std::find_if(open_.begin(), open_.end(),
                                   [&](const OpenFile& file) { return file.path == wanted; });
    if (open != open_.end()) return {&inner_, open->file};
  }
  if (auto* wrapped = dynamic_cast<FaultFileSystem*>(&inner_)) return wrapped->held(path);
  return {};
}

// Sizes the buffer from the file size, reads from offset 0 and trims to what was read. Any failure
// gives nullopt, and ReadFileBytes then opens the file directly.
std::optional<std::string> FaultFileSystem::openFileBytes(std::string_view path) {
  const Held file = held(path);
  if (file.files == nullptr) return std::nullopt;
  const Result<uint64_t> size = file.files->size(file.file);
  if (!size.ok()) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size.value), '\0');  // test tables are small
  const Result<uint32_t> read =
      file.files->readAt(file.file, bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
  if (!read.ok()) return std::nullopt;
  bytes.resize(read.value);
  return bytes;
}

// Saves the position, writes the bytes at 0, seeks to their end and truncates there, so any tail
// of a longer old file is dropped. The && chain stops at the first failing step, and the position
// is restored either way.
bool FaultFileSystem::replaceOpenFile(std::string_view path, std::string_view bytes) {
  const Held file = held(path);
  if (file.files == nullptr) return false;
  platform::FileSystem& files = *file.files;
  const Result<uint64_t> position = files.seek(file.file, 0, platform::SeekFrom::Current);
  const bool written =
      files.writeAt(file.file, bytes.data(), static_cast<uint32_t>(bytes.size()), 0).ok() &&
      files.seek(file.file, static_cast<int64_t>(bytes.size()), platform::SeekFrom::Start).ok() &&
      files.truncate(file.file) == win32::kSuccess;
  files.seek(file.file, static_cast<int64_t>(position.value), platform::SeekFrom::Start);
  return written;
}

// The path record is removed and the wrapped close always runs, even when a fault fires, so the
// handle is released either way; the fault's code takes precedence.
win32::Code FaultFileSystem::close(FileId file) {
  const Verdict verdict = count(FileOp::Close);
  {
    std::lock_guard lock(mutex_);
    std::erase_if(open_, [file](const OpenFile& open) { return open.file == file; });
  }
  const win32::Code code = inner_.close(file);
  return verdict.code ? verdict.code : code;
}

// With an error verdict, no bytes move and the wrapped system is not called; otherwise limit may
// cut the count.
Result<uint32_t> FaultFileSystem::read(FileId file, void* buffer, uint32_t count) {
  const Verdict verdict = this->count(FileOp::Read);
  if (verdict.code) return {0, verdict.code};
  return inner_.read(file, buffer, limit(verdict, count));
}

Result<uint32_t> FaultFileSystem::write(FileId file, const void* buffer, uint32_t count) {
  const Verdict verdict = this->count(FileOp::Write);
  if (verdict.code) return {0, verdict.code};
  return inner_.write(file, buffer, limit(verdict, count));
}

Result<uint32_t> FaultFileSystem::readAt(FileId file, void* buffer, uint32_t count,
                                         uint64_t offset) {
  const Verdict verdict = this->count(FileOp::ReadAt);
  if (verdict.code) return {0, verdict.code};
  return inner_.readAt(file, buffer, limit(verdict, count), offset);
}

Result<uint32_t> FaultFileSystem::writeAt(FileId file, const void* buffer, uint32_t count,
                                          uint64_t offset) {
  const Verdict verdict = this->count(FileOp::WriteAt);
  if (verdict.code) return {0, verdict.code};
  // Runs only once the per-call faults pass, checks the count as asked rather than as shortened,
  // and fails the whole write.
  if (const win32::Code code = coveringFault(file, offset, count)) return {0, code};
  return inner_.writeAt(file, buffer, limit(verdict, count), offset);
}

Result<uint64_t> FaultFileSystem::seek(FileId file, int64_t offset, platform::SeekFrom from) {
  const Verdict verdict = count(FileOp::Seek);
  if (verdict.code) return {0, verdict.code};
  return inner_.seek(file, offset, from);
}

win32::Code FaultFileSystem::truncate(FileId file) {
  const Verdict verdict = count(FileOp::Truncate);
  return verdict.code ? verdict.code : inner_.truncate(file);
}

win32::Code FaultFileSystem::flush(FileId file) {
  const Verdict verdict = count(FileOp::Flush);
  return verdict.code ? verdict.code : inner_.flush(file);
}

win32::Code FaultFileSystem::startWriteBack(FileId file) {
  const Verdict verdict = count(FileOp::StartWriteBack);
  return verdict.code ? verdict.code : inner_.startWriteBack(file);
}

Result<uint64_t> FaultFileSystem::size(FileId file) {
  const Verdict verdict = count(FileOp::Size);
  if (verdict.code) return {0, verdict.code};
  return inner_.size(file);
}

// Never counted or faulted, as FileOp has no entry for it.
platform::Result<platform::FileKind> FaultFileSystem::kind(FileId file) { return inner_.kind(file); }

win32::Code FaultFileSystem::lock(FileId file, uint64_t offset, uint64_t length,
                                  platform::LockKind kind) {
  const Verdict verdict = count(FileOp::Lock);
  return verdict.code ? verdict.code : inner_.lock(file, offset, length, kind);
}

win32::Code FaultFileSystem::unlock(FileId file, uint64_t offset, uint64_t length) {
  const Verdict verdict = count(FileOp::Unlock);
  return verdict.code ? verdict.code : inner_.unlock(file, offset, length);
}

Result<std::vector<DirEntry>> FaultFileSystem::find(std::string_view pattern) {
  const Verdict verdict = count(FileOp::Find);
  // A failed find returns an empty list with the code.
  if (verdict.code) return {{}, verdict.code};
  return inner_.find(pattern);
}

win32::Code FaultFileSystem::remove(std::string_view name) {
  const Verdict verdict = count(FileOp::Remove);
  return verdict.code ? verdict.code : inner_.remove(name);
}

win32::Code FaultFileSystem::rename(std::string_view oldName, std::string_view newName) {
  const Verdict verdict = count(FileOp::Rename);
  return verdict.code ? verdict.code : inner_.rename(oldName, newName);
}

win32::Code FaultFileSystem::makeDirectory(std::string_view name) {
  const Verdict verdict = count(FileOp::MakeDirectory);
  return verdict.code ? verdict.code : inner_.makeDirectory(name);
}

win32::Code FaultFileSystem::changeDirectory(std::string_view name) {
  const Verdict verdict = count(FileOp::ChangeDirectory);
  return verdict.code ? verdict.code : inner_.changeDirectory(name);
}

win32::Code FaultFileSystem::removeDirectory(std::string_view name) {
  const Verdict verdict = count(FileOp::RemoveDirectory);
  return verdict.code ? verdict.code : inner_.removeDirectory(name);
}

}  // namespace vk
