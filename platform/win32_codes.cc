/*
 * Maps each of the file layer's error codes to the system's own message for it, through a fixed
 * table searched from the front. A code absent from the table yields an empty view, which tells
 * the caller there is no text for that code.
 */
#include "platform/win32_codes.h"

namespace vk::win32 {
namespace {

// One code paired with the message shown for it.
struct CodeText {
  Code code;
  std::string_view text;
};

// The system's own words for the codes the file layer leaves.
constexpr CodeText kTexts[] = {
    {kInvalidFunction, "Incorrect function."},
    {kFileNotFound, "The system cannot find the file specified."},
    {kPathNotFound, "The system cannot find the path specified."},
    {kTooManyOpenFiles, "The system cannot open the file."},
    {kAccessDenied, "Access is denied."},
    {kInvalidHandle, "The handle is invalid."},
    {kNotEnoughMemory, "Not enough memory resources are available to process this command."},
    {kNotSameDevice, "The system cannot move the file to a different disk drive."},
    {kSeek, "The drive cannot locate a specific area or track on the disk."},
    {kGeneralFailure, "A device attached to the system is not functioning."},
    {kSharingViolation,
     "The process cannot access the file because it is being used by another process."},
    {kLockViolation,
     "The process cannot access the file because another process has locked a portion of the "
     "file."},
    {kSharingBufferExceeded, "Too many files opened for sharing."},
    {kFileExists, "The file exists."},
    {kInvalidParameter, "The parameter is incorrect."},
    {kBrokenPipe, "The pipe has been ended."},
    {kDiskFull, "There is not enough space on the disk."},
    {kNegativeSeek,
     "An attempt was made to move the file pointer before the beginning of the file."},
    {kDirectoryNotEmpty, "The directory is not empty."},
    {kNotLocked, "The segment is already unlocked."},
    {kAlreadyExists, "Cannot create a file when that file already exists."},
    {kFileNameTooLong, "The filename or extension is too long."},
    {kFileTooLarge, "The file size exceeds the limit allowed and cannot be saved."},
    {kIoDevice, "The request could not be performed because of an I/O device error."},
    {kCannotResolveName, "The name of the file cannot be resolved by the system."},
};

}  // namespace

std::string_view CodeText(Code code) {
  // The first entry with a matching code wins, so a later entry with the same code would never be
  // reached.
  for (const auto& entry : kTexts) {
    if (entry.code == code) return entry.text;
  }
  // An empty view means the table has no text for this code.
  return {};
}

}  // namespace vk::win32
