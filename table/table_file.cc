// The table file's header and field list, and the header written back: the
// base layer (DBF), with the memo layer's (DBFDBT) mark in the version byte.
#include "table/table_file.h"

#include <optional>
#include <span>

#include "platform/host.h"
#include "platform/win32_codes.h"
#include "table/area_changes.h"
#include "table/area_error.h"
#include "table/dbf_format.h"
#include "table/file_open.h"
#include "table/table_locks.h"

namespace vk {

bool TableFile::open(const std::string& requestedName, bool shared, bool readOnly,
                     int lockScheme) {
  shared_ = shared;
  readOnly_ = readOnly;
  lockScheme_ = lockScheme;
  // A failure without a code is given up at once; an access refusal is
  // reported as the file being in use, which the default handler answers
  // quietly.
  const auto reported = [](uint16_t code) -> std::optional<uint16_t> {
    if (code == 0) return std::nullopt;
    return code == win32::kAccessDenied ? win32::kSharingViolation : code;
  };
  std::string resolved;
  const FileHandle handle = OpenRetrying(driver_, requestedName, openMode(), reported, false, resolved);
  if (handle == kNoFile) return false;
  // Opening or closing the table changes what names in this area stand for.
  handle_ = handle;
  NoteWorkAreaChange();
  name_ = resolved;
  return true;
}

uint16_t TableFile::close() {
  FileClose(handle_);
  const uint16_t code = LastFileError();
  handle_ = kNoFile;
  NoteWorkAreaChange();
  return code;
}

uint16_t TableFile::openMode() const {
  return static_cast<uint16_t>((readOnly_ ? kOpenRead : kOpenReadWrite) |
                               (shared_ ? kShareDenyNone : kShareExclusive));
}

bool TableFile::ReadHeader() {
  uint8_t bytes[dbf::kHeaderSize];
  const uint32_t got = FileReadAt(handle_, bytes, sizeof bytes, 0);
  const auto header = dbf::DecodeHeader(std::span<const uint8_t>(bytes, got));
  if (!header) return false;
  version_ = header->version;
  productionIndex_ = header->productionIndex;
  languageByte_ = header->language;
  headerLength_ = header->headerLength;
  count_ = header->recordCount;
  hasMemo_ = header->hasMemo;
  return true;
}

bool TableFile::readDescriptorSlots(std::vector<uint8_t>& slots) {
  const std::size_t whole = dbf::DescriptorSlotCount(headerLength_) * dbf::kDescriptorSize;
  slots.assign(dbf::DescriptorBytes(headerLength_), 0);
  if (slots.empty()) return true;
  const uint32_t got = FileReadAt(handle_, slots.data(), static_cast<uint32_t>(slots.size()),
                                  dbf::kHeaderSize);
  slots.resize(got);
  return got >= whole;
}

bool TableFile::ReadFieldDescriptors(const std::vector<uint8_t>& slots) {
  auto list = dbf::DecodeFieldDescriptors(slots, version_, headerLength_);
  if (!list) return false;
  fields_ = std::move(list->fields);
  NoteWorkAreaChange();
  recordLength_ = list->recordLength;
  if (list->hasMemoField) hasMemo_ = true;
  return true;
}

int TableFile::fieldNumber(std::string_view name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].name == name) return static_cast<int>(i + 1);
  }
  return 0;
}

uint32_t TableFile::ComputeRecordCount() const {
  return dbf::RecordCountFromSize(FileSize(handle_), headerLength_, recordLength_);
}

uint64_t TableFile::RecordOffset(uint32_t recordNumber) const {
  return dbf::RecordOffset(headerLength_, recordLength_, recordNumber);
}

bool TableFile::WriteHeader(TableLocks& locks) {
  // Memo layer: a table with a memo file announces it in its version byte.
  if (driver_.has(DriverLayer::Memo) && hasMemo_ && version_ != dbf::kVersionFlagged &&
      version_ != dbf::kVersionFlaggedAlt) {
    version_ = dbf::kVersionWithMemo;
  }

  bool tookLock = false;
  if (shared_) {
    if (!locks.headerLocked()) {
      if (!locks.lockHeader()) return false;
      tookLock = true;
    }
    recount();
  }
  // A write that fails is reported at once: the header would otherwise keep
  // a record count that leaves appended records out.
  std::optional<uint16_t> failure;  // the code of the first write that failed
  if (!shared_) {
    // The end-of-file byte right after the last record, and nothing behind it.
    const uint64_t end = RecordOffset(count_ + 1);
    const uint8_t endOfFile = dbf::kEndOfFile;
    if (FileWriteAt(handle_, &endOfFile, 1, end) != 1) failure = LastFileError();
    (void)FileSeekLarge(handle_, static_cast<int64_t>(end + 1), kSeekStart);
    (void)FileWrite(handle_, nullptr, 0);
    if (!failure && LastFileError() != 0) failure = LastFileError();
  }

  const platform::LocalDateTime today = platform::TheHost().now();
  dbf::HeaderImage image;
  image.version = version_;
  image.year = today.year;
  image.month = today.month;
  image.day = today.day;
  image.recordCount = count_;
  image.headerLength = headerLength_;
  image.recordLength = recordLength_;
  image.productionIndex = productionIndex_;
  image.hasMemo = hasMemo_;
  image.language = languageByte_;
  const auto bytes = dbf::EncodeHeader(image);
  const auto length = static_cast<uint32_t>(bytes.size());
  if (FileWriteAt(handle_, bytes.data(), length, 0) != length && !failure) {
    failure = LastFileError();
  }

  writes_.note();
  if (tookLock) locks.unlockHeader();
  if (failure) return raiseFileWriteError(driver_, name_, *failure);
  headerUpdateNeeded_ = false;
  return true;
}

}  // namespace vk
