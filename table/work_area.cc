// Opening, closing and committing a work area, and the table header: the base
// layer (DBF) does the work, the memo layer (DBFDBT) adds the memo file and
// the index layer (DBFNTX) writes the current record back before a close.
#include "table/work_area.h"

#include <algorithm>

#include "error/held_writes.h"
#include "error/launch.h"
#include "fs/file_name.h"
#include "platform/host.h"
#include "platform/win32_codes.h"
#include "settings/settings.h"
#include "table/area_error.h"
#include "table/dbf_format.h"
#include "table/alias.h"
#include "table/area_changes.h"

namespace vk {

namespace {

constexpr std::size_t kMaxFileName = 255;

bool HasExtension(const std::string& name) {
  const FileNameParts parts = SplitFileName(name);
  return parts.extension.has_value() && !parts.extension->empty();
}

std::string WithExtension(const std::string& name, std::string_view extension) {
  FileNameParts parts = SplitFileName(name);
  parts.extension = std::string(extension);
  return MergeFileName(parts);
}

}  // namespace

WorkArea::WorkArea(uint16_t number, const TableDriver& driver, AreaDirectory& directory)
    : number_(number), driver_(driver), directory_(directory) {}

WorkArea::~WorkArea() {
  // Only a close that failed, or that a quit ended, leaves files open; what
  // it did not write is given up with the area. No flush may run on a
  // closed handle.
  flusher_.detach();
  window_.detach();
  if (tableFile_ != kNoFile) FileClose(tableFile_);
  if (memoFile_ != kNoFile) FileClose(memoFile_);
}

int WorkArea::fieldNumber(std::string_view name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].name == name) return static_cast<int>(i + 1);
  }
  return 0;
}

uint32_t WorkArea::recordCount() {
  recountIfShared();
  return recordCount_;
}

bool WorkArea::relatesTo(uint16_t area) const {
  return std::find(relationTargets_.begin(), relationTargets_.end(), area) !=
         relationTargets_.end();
}

void WorkArea::ForgetRelationsTo(uint16_t area) {
  std::erase(relationTargets_, area);
}

bool WorkArea::registerAlias(const std::string& alias) {
  if (!IsValidAlias(alias)) {
    (void)raiseDbcmdErrorExt(dbcmd_errors::kBadAlias, dbcmd_errors::kBadAliasSub, std::nullopt, alias,
                             kCanDefault);
    return false;
  }
  if (directory_.aliasTaken(alias)) {
    (void)raiseDbcmdErrorExt(dbcmd_errors::kAliasInUse, dbcmd_errors::kAliasInUseSub, std::nullopt,
                             alias, kCanDefault);
    return false;
  }
  alias_ = alias;
  aliasRegistered_ = true;
  return true;
}

bool WorkArea::Open(const OpenRequest& request) {
  if (!registerAlias(request.alias)) return false;

  const Settings& settings = TheSettings();
  lockScheme_ = settings.RecordLockScheme != 0 ? settings.RecordLockScheme : 1;
  // The process knows no code page but its own, so a named one is not taken up.
  shared_ = request.shared && settings.ShareOverride != 2;
  readOnly_ = request.readOnly;
  const uint16_t openMode = static_cast<uint16_t>((readOnly_ ? kOpenRead : kOpenReadWrite) |
                                                  (shared_ ? kShareDenyNone : kShareExclusive));

  std::string name = request.fileName.substr(0, kMaxFileName);
  if (!HasExtension(name)) name = WithExtension(name, kTableExtension);
  if (!openTableFile(name, openMode)) return false;

  Error corruption;
  bool raised = false;
  const auto raiseCorruption = [&] {
    if (!raised) {
      corruption = MakeAreaError(area_errors::kCorruption, area_errors::kCorruptionSub,
                                 tableFileName_, 0, kCanRetry | kCanDefault);
      raised = true;
    }
    return raiseAreaError(*this, corruption) == ErrorAction::Retry;
  };

  while (!ReadHeader()) {
    if (!raiseCorruption()) {
      (void)Close();
      return false;
    }
  }
  std::vector<uint8_t> slots;
  raised = false;
  while (!readDescriptorSlots(slots)) {
    if (!raiseCorruption()) {
      (void)Close();
      return false;
    }
  }
  if (!ReadFieldDescriptors(slots)) {
    // A broken field list does not mend on a second read: raised once, and
    // the open fails whatever the answer.
    raised = false;
    (void)raiseCorruption();
    (void)Close();
    return false;
  }

  // Memo layer: the memo file lies beside the table file as it was found.
  if (hasMemo_) {
    const std::string memoName = WithExtension(tableFileName_, request.memoExtension);
    if (!driver_.has(DriverLayer::Memo)) {
      // A driver without a memo layer could neither read nor keep the texts.
      Error error = MakeAreaError(area_errors::kOpenError, area_errors::kOpenErrorSub, memoName,
                                  0, kCanDefault);
      (void)raiseAreaError(*this, error);
      (void)Close();
      return false;
    }
    if (!OpenMemoFile(memoName, openMode)) {
      (void)Close();
      return false;
    }
  }

  record_.assign(recordLength_, ' ');
  useOwnRecordBytes();
  inHandWritten_ = {};
  bufferValid_ = false;
  recordCount_ = ComputeRecordCount();
  if (LastFileError() != 0) {
    // A table whose size cannot be learned would read as empty, and the run
    // would end as if it had done every record.
    Error error = MakeAreaError(area_errors::kReadError, area_errors::kReadErrorSub,
                                tableFileName_, LastFileError(), 0);
    (void)raiseAreaError(*this, error);
    (void)Close();
    return false;
  }
  if (!shared_) {
    windowInUse_ = RecordWindowInUse();
    if (windowInUse_) window_.attach(tableFile_, headerLength_, recordLength_);
    if (!readOnly_ && settings.FlushToDisk) flusher_.attach(tableFile_);
  }
  return GotoFirst();
}

// Opening or closing the table changes what names in this area stand for.
void WorkArea::setTableFile(FileHandle file) {
  tableFile_ = file;
  NoteWorkAreaChange();
}

FileHandle WorkArea::openRetrying(const std::string& name, uint16_t openMode,
                                  std::optional<uint16_t> (*reportedCode)(uint16_t),
                                  bool regularOnly, std::string& resolvedName) {
  Error error;
  bool raised = false;
  for (;;) {
    const FileSearchResult found = FileSearch(name);
    resolvedName = found.found ? found.name : name;
    const FileHandle handle = FileOpen(resolvedName, openMode);
    uint16_t code = LastFileError();
    if (handle != kNoFile) {
      if (!regularOnly || FileIsRegular(handle)) return handle;
      FileClose(handle);
      code = 0;
    }
    const std::optional<uint16_t> osCode = reportedCode(code);
    if (!osCode) return kNoFile;
    if (!raised) {
      error = MakeAreaError(area_errors::kOpenError, area_errors::kOpenErrorSub, name, 0,
                            kCanRetry | kCanDefault);
      raised = true;
    }
    // Each try reports the code of its own failed open.
    error.OsCode = *osCode;
    if (raiseAreaError(*this, error) != ErrorAction::Retry) return kNoFile;
  }
}

bool WorkArea::openTableFile(const std::string& requestedName, uint16_t openMode) {
  // A failure without a code is given up at once; an access refusal is
  // reported as the file being in use, which the default handler answers
  // quietly.
  const auto reported = [](uint16_t code) -> std::optional<uint16_t> {
    if (code == 0) return std::nullopt;
    return code == win32::kAccessDenied ? win32::kSharingViolation : code;
  };
  std::string resolved;
  const FileHandle handle = openRetrying(requestedName, openMode, reported, false, resolved);
  if (handle == kNoFile) return false;
  setTableFile(handle);
  tableFileName_ = resolved;
  return true;
}

bool WorkArea::ReadHeader() {
  uint8_t bytes[dbf::kHeaderSize];
  const uint32_t got = FileReadAt(tableFile_, bytes, sizeof bytes, 0);
  const auto header = dbf::DecodeHeader(std::span<const uint8_t>(bytes, got));
  if (!header) return false;
  version_ = header->version;
  lastUpdateYear_ = header->lastUpdateYear;
  lastUpdateMonth_ = header->lastUpdateMonth;
  lastUpdateDay_ = header->lastUpdateDay;
  productionIndex_ = header->productionIndex;
  languageByte_ = header->language;
  headerLength_ = header->headerLength;
  recordCount_ = header->recordCount;
  hasMemo_ = header->hasMemo;
  return true;
}

bool WorkArea::readDescriptorSlots(std::vector<uint8_t>& slots) {
  const std::size_t whole = dbf::DescriptorSlotCount(headerLength_) * dbf::kDescriptorSize;
  slots.assign(dbf::DescriptorBytes(headerLength_), 0);
  if (slots.empty()) return true;
  const uint32_t got = FileReadAt(tableFile_, slots.data(), static_cast<uint32_t>(slots.size()),
                                  dbf::kHeaderSize);
  slots.resize(got);
  return got >= whole;
}

bool WorkArea::ReadFieldDescriptors(const std::vector<uint8_t>& slots) {
  auto list = dbf::DecodeFieldDescriptors(slots, version_, headerLength_);
  if (!list) return false;
  fields_ = std::move(list->fields);
  NoteWorkAreaChange();
  recordLength_ = list->recordLength;
  if (list->hasMemoField) hasMemo_ = true;
  return true;
}

uint32_t WorkArea::ComputeRecordCount() const {
  return dbf::RecordCountFromSize(FileSize(tableFile_), headerLength_, recordLength_);
}

uint64_t WorkArea::RecordOffset(uint32_t recordNumber) const {
  return dbf::RecordOffset(headerLength_, recordLength_, recordNumber);
}

void WorkArea::BlankRecord() {
  dbf::FillBlankRecord(fields_, record_);
  useOwnRecordBytes();
}

bool WorkArea::WriteHeader() {
  // Memo layer: a table with a memo file announces it in its version byte.
  if (driver_.has(DriverLayer::Memo) && hasMemo_ && version_ != dbf::kVersionFlagged &&
      version_ != dbf::kVersionFlaggedAlt) {
    version_ = dbf::kVersionWithMemo;
  }

  bool tookLock = false;
  if (shared_) {
    if (!headerLocked_) {
      if (!lockHeader()) return false;
      tookLock = true;
    }
    recordCount_ = ComputeRecordCount();
  }
  // A write that fails is reported at once: the header would otherwise keep
  // a record count that leaves appended records out.
  std::optional<uint16_t> failure;  // the code of the first write that failed
  if (!shared_) {
    // The end-of-file byte right after the last record, and nothing behind it.
    const uint64_t end = RecordOffset(recordCount_ + 1);
    const uint8_t endOfFile = dbf::kEndOfFile;
    if (FileWriteAt(tableFile_, &endOfFile, 1, end) != 1) failure = LastFileError();
    (void)FileSeekLarge(tableFile_, static_cast<int64_t>(end + 1), kSeekStart);
    (void)FileWrite(tableFile_, nullptr, 0);
    if (!failure && LastFileError() != 0) failure = LastFileError();
  }

  const platform::LocalDateTime today = platform::TheHost().now();
  dbf::HeaderImage image;
  image.version = version_;
  image.year = today.year;
  image.month = today.month;
  image.day = today.day;
  image.recordCount = recordCount_;
  image.headerLength = headerLength_;
  image.recordLength = recordLength_;
  image.productionIndex = productionIndex_;
  image.hasMemo = hasMemo_;
  image.language = languageByte_;
  const auto bytes = dbf::EncodeHeader(image);
  const auto length = static_cast<uint32_t>(bytes.size());
  if (FileWriteAt(tableFile_, bytes.data(), length, 0) != length && !failure) {
    failure = LastFileError();
  }

  dataWrites_.note();
  if (tookLock) unlockHeader();
  if (failure) return raiseFileWriteError(tableFileName_, *failure);
  headerUpdateNeeded_ = false;
  return true;
}

bool WorkArea::Close() {
  // Index layer: the current record goes back first; if it cannot, the
  // table stays open and the layers below are not closed.
  if (driver_.has(DriverLayer::Index) && !writeBackAll()) return false;
  return closeBaseLayer();
}

// The current record, then the records held back in the read-ahead window.
bool WorkArea::writeBackAll() { return WriteBack() && WriteHeldRecords(); }

bool WorkArea::closeBaseLayer() {
  relationTargets_.clear();
  directory_.forgetRelationsTo(number_);
  aliasRegistered_ = false;

  bool closed = true;
  if (tableFile_ != kNoFile) {
    if (!writeBackAll()) return false;
    UnlockAll();
    if (headerUpdateNeeded_) (void)WriteHeader();
    if (TheSettings().FlushToDisk) (void)CommitToDisk();
    // With flushing turned off since the open, a background failure goes
    // unreported, as any write that was never flushed.
    flusher_.detach();
    window_.detach();
    windowInUse_ = false;
    useOwnRecordBytes();  // the window's bytes are gone
    FileClose(tableFile_);
    const uint16_t code = LastFileError();
    setTableFile(kNoFile);
    // A file system that writes back at close (a network or user-space one)
    // may report only now that what the area wrote was not kept.
    if (code != 0 && dataWrites_.sinceOpen) closed = raiseUnconfirmedWrites(tableFileName_, code);
  }
  closed = closeMemoLayer() && closed;
  record_.clear();
  record_.shrink_to_fit();
  useOwnRecordBytes();
  tableFileName_.clear();
  memoFileName_.clear();
  return closed;
}

bool WorkArea::closeMemoLayer() {
  if (memoFile_ != kNoFile) {
    FileClose(memoFile_);
    const uint16_t code = LastFileError();
    memoFile_ = kNoFile;
    memoSizeKnown_ = false;
    memoAhead_.detach();
    if (code != 0 && memoWrites_.sinceOpen) return raiseUnconfirmedWrites(memoFileName_, code);
  }
  return true;
}

bool WorkArea::raiseFileWriteError(const std::string& name, uint16_t code) {
  Error error = MakeAreaError(area_errors::kWriteError, area_errors::kWriteErrorSub, name, code, 0);
  (void)raiseAreaError(*this, error);
  return false;
}

bool WorkArea::raiseUnconfirmedWrites(const std::string& name, uint16_t code) {
  writesUnconfirmed_ = true;
  return raiseFileWriteError(name, code);
}

bool WorkArea::CommitToDisk() {
  if (!writeBackAll()) return false;
  if (headerUpdateNeeded_) (void)WriteHeader();
  // A flush the system refuses may have lost what was written: a write
  // error, not a success.
  // A flush in the background may have met the failure before this one.
  const auto flushed = [this](FileHandle file, const std::string& name,
                              win32::Code earlierFailure) {
    FileCommit(file);
    const uint16_t code =
        earlierFailure != win32::kSuccess ? static_cast<uint16_t>(earlierFailure) : LastFileError();
    return code == 0 || raiseUnconfirmedWrites(name, code);
  };
  if (TheSettings().FlushToDisk) {
    if (dataWrites_.sinceCommit) {
      if (!flushed(tableFile_, tableFileName_, flusher_.stop())) return false;
      dataWrites_.sinceCommit = false;
    }
    // Memo layer.
    if (memoFile_ != kNoFile && memoWrites_.sinceCommit) {
      if (!flushed(memoFile_, memoFileName_, win32::kSuccess)) return false;
      memoWrites_.sinceCommit = false;
    }
  }
  // Index layer: no index file is ever open, so there is nothing more to commit.
  return true;
}

}  // namespace vk
