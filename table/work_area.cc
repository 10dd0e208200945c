// Opening, closing and committing a work area: the base layer (DBF) does the
// work, the memo layer (DBFDBT) adds the memo file and the index layer
// (DBFNTX) writes the current record back before a close.
#include "table/work_area.h"

#include <algorithm>

#include "error/launch.h"
#include "fs/file_name.h"
#include "platform/win32_codes.h"
#include "settings/settings.h"
#include "table/alias.h"
#include "table/area_error.h"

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
    : cursor_(driver), number_(number), driver_(driver), directory_(directory) {}

WorkArea::~WorkArea() {
  // Only a close that failed, or that a quit ended, leaves files open; what
  // it did not write is given up with the area. No flush may run on a
  // closed handle.
  cursor_.stopRecords();
  if (table_.handle() != kNoFile) FileClose(table_.handle());
  if (memo_.handle() != kNoFile) FileClose(memo_.handle());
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
  const int lockScheme = settings.RecordLockScheme != 0 ? settings.RecordLockScheme : 1;
  // The process knows no code page but its own, so a named one is not taken up.
  const bool shared = request.shared && settings.ShareOverride != 2;

  std::string name = request.fileName.substr(0, kMaxFileName);
  if (!HasExtension(name)) name = WithExtension(name, kTableExtension);
  if (!table_.open(name, shared, request.readOnly, lockScheme)) return false;

  if (!readHeaderAndFields() || !openMemoLayer(request.memoExtension)) {
    (void)Close();
    return false;
  }

  table_.recount();
  if (LastFileError() != 0) {
    // A table whose size cannot be learned would read as empty, and the run
    // would end as if it had done every record.
    Error error = MakeAreaError(area_errors::kReadError, area_errors::kReadErrorSub,
                                table_.name(), LastFileError(), 0);
    (void)raiseAreaError(*this, error);
    (void)Close();
    return false;
  }
  cursor_.startRecords(settings.FlushToDisk);
  return cursor_.GotoFirst();
}

// False when the header or field list is corrupt and the user gave up.
bool WorkArea::readHeaderAndFields() {
  Error corruption;
  bool raised = false;
  const auto raiseCorruption = [&] {
    if (!raised) {
      corruption = MakeAreaError(area_errors::kCorruption, area_errors::kCorruptionSub,
                                 table_.name(), 0, kCanRetry | kCanDefault);
      raised = true;
    }
    return raiseAreaError(*this, corruption) == ErrorAction::Retry;
  };

  while (!table_.ReadHeader()) {
    if (!raiseCorruption()) return false;
  }
  std::vector<uint8_t> slots;
  raised = false;
  while (!table_.readDescriptorSlots(slots)) {
    if (!raiseCorruption()) return false;
  }
  if (!table_.ReadFieldDescriptors(slots)) {
    // A broken field list does not mend on a second read: raised once, and
    // the open fails whatever the answer.
    raised = false;
    (void)raiseCorruption();
    return false;
  }
  return true;
}

// Memo layer: the memo file lies beside the table file as it was found.
bool WorkArea::openMemoLayer(const std::string& memoExtension) {
  if (!table_.hasMemoFile()) return true;
  const std::string memoName = WithExtension(table_.name(), memoExtension);
  if (!driver_.has(DriverLayer::Memo)) {
    // A driver without a memo layer could neither read nor keep the texts.
    Error error = MakeAreaError(area_errors::kOpenError, area_errors::kOpenErrorSub, memoName,
                                0, kCanDefault);
    (void)raiseAreaError(*this, error);
    return false;
  }
  return memo_.open(memoName, table_.openMode(), table_.shared());
}

bool WorkArea::Close() {
  // Index layer: the current record goes back first; if it cannot, the
  // table stays open and the layers below are not closed.
  if (cursor_.indexLayer_ && !cursor_.writeBackAll()) return false;
  return closeBaseLayer();
}

bool WorkArea::closeBaseLayer() {
  relationTargets_.clear();
  directory_.forgetRelationsTo(number_);
  aliasRegistered_ = false;

  bool closed = true;
  if (table_.handle() != kNoFile) {
    if (!cursor_.writeBackAll()) return false;
    UnlockAll();
    if (table_.headerUpdateNeeded()) (void)table_.WriteHeader(locks_);
    if (TheSettings().FlushToDisk) (void)CommitToDisk();
    cursor_.stopRecords();
    const uint16_t code = table_.close();
    // A file system that writes back at close (a network or user-space one)
    // may report only now that what the area wrote was not kept.
    if (code != 0 && table_.writes().sinceOpen) closed = raiseUnconfirmedWrites(table_.name(), code);
  }
  closed = closeMemoLayer() && closed;
  cursor_.releaseRecord();
  table_.forgetName();
  memo_.forgetName();
  return closed;
}

bool WorkArea::closeMemoLayer() {
  if (memo_.handle() != kNoFile) {
    const uint16_t code = memo_.close();
    if (code != 0 && memo_.writes().sinceOpen) return raiseUnconfirmedWrites(memo_.name(), code);
  }
  return true;
}

bool WorkArea::raiseUnconfirmedWrites(const std::string& name, uint16_t code) {
  writesUnconfirmed_ = true;
  return raiseFileWriteError(driver_, name, code);
}

bool WorkArea::CommitToDisk() {
  if (!cursor_.writeBackAll()) return false;
  if (table_.headerUpdateNeeded()) (void)table_.WriteHeader(locks_);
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
    if (table_.writes().sinceCommit) {
      if (!flushed(table_.handle(), table_.name(), cursor_.flusher_.stop())) return false;
      table_.writes().sinceCommit = false;
    }
    // Memo layer.
    if (memo_.handle() != kNoFile && memo_.writes().sinceCommit) {
      if (!flushed(memo_.handle(), memo_.name(), win32::kSuccess)) return false;
      memo_.writes().sinceCommit = false;
    }
  }
  // Index layer: no index file is ever open, so there is nothing more to commit.
  return true;
}

}  // namespace vk
