/*
 * Manages the output files behind file settings 19, 22 and 24. A table entry ties each number to
 * the Settings name and handle fields through member pointers. It also holds the default
 * extension, the subcode of the open error, whether closing writes an end-of-file byte, whether
 * NIL clears the file, and the name stored when emptied. ChangeOutputFile closes the current file,
 * stores the new name and opens the file. ApplyDevice opens the print file for a PRINTER device
 * and records this in printFileForDevice. Failed opens go through launchError, repeating while the
 * answer is Retry. OutputFileName and ChangeOutputFile use the table lookup unchecked, so callers
 * test IsOutputFileSetting first.
 */
#include "set/setting_files.h"

#include <string_view>

#include "error/launch.h"
#include "fs/file_access.h"
#include "fs/file_name.h"
#include "platform/win32_codes.h"
#include "set/set_op.h"
#include "set/setting_conversion.h"
#include "settings/settings.h"

namespace vk {
namespace {

constexpr uint16_t kGenCodeCreate = 20;
constexpr char kEndOfFileByte = 0x1A;

struct OutputFile {
  int32_t number;
  std::string Settings::*name;
  int32_t Settings::*handle;
  std::string_view defaultExtension;
  uint16_t openSubCode;
  bool writesEndOfFileByte;
  bool nilClears;
  std::string_view nameWhenEmpty;
};

// Only setting 19 clears on NIL; only 24 stores "PRN" when emptied and writes no end-of-file byte
// on close.
constexpr OutputFile kAltFile{
    19, &Settings::AltFile, &Settings::altFileHandle, ".txt", 2013, true, true, ""};
constexpr OutputFile kExtraFile{
    22, &Settings::ExtraFile, &Settings::extraFileHandle, ".prn", 2015, true, false, ""};
constexpr OutputFile kPrintFile{
    24, &Settings::PrintFile, &Settings::printFileHandle, ".prn", 2014, false, false, "PRN"};
constexpr OutputFile kOutputFiles[] = {kAltFile, kExtraFile, kPrintFile};

const OutputFile* FindOutputFile(int32_t number) {
  for (const OutputFile& file : kOutputFiles) {
    if (file.number == number) return &file;
  }
  return nullptr;
}

std::string WithDefaultExtension(const std::string& name, std::string_view extension) {
  // An extension is added only when SplitFileName finds none, so for setting 19 "notes" opens
  // notes.txt while "a.dat" opens a.dat.
  if (SplitFileName(name).extension) return name;
  return name + std::string(extension);
}

// Appending needs an existing file; a missing one is created as without append.
FileHandle OpenForWriting(const std::string& name, bool append) {
  if (append) {
    FileHandle handle = FileOpen(name, kOpenWrite);
    if (handle != kNoFile) {
      FileSeekLarge(handle, 0, kSeekEnd);
      return handle;
    }
    // Only a missing file falls through to creation; any other open failure returns kNoFile
    // without calling FileCreate on that name.
    if (LastFileError() != win32::kFileNotFound) return kNoFile;
  }
  return FileCreate(name, kAttrNormal);
}

// One record for all the repetitions, so that its retry count goes up.
FileHandle OpenOutputFile(const OutputFile& file, const std::string& name, bool append) {
  const std::string fileName = WithDefaultExtension(name, file.defaultExtension);
  FileHandle handle = OpenForWriting(fileName, append);
  if (handle != kNoFile) return handle;
  Error error = makeRuntimeError(kSeverityError, "TERM", kGenCodeCreate, file.openSubCode,
                                 std::nullopt, fileName, LastFileError(), kCanRetry | kCanDefault);
  // Any answer other than Retry ends the loop with kNoFile, and the setting keeps its new name
  // with no open handle.
  while (launchError(error) == ErrorAction::Retry) {
    handle = OpenForWriting(fileName, append);
    if (handle != kNoFile) return handle;
    error.OsCode = LastFileError();
  }
  return kNoFile;
}

void CloseOutputFile(const OutputFile& file, Settings& settings) {
  int32_t& handle = settings.*file.handle;
  // Closing a file that is not open does nothing, so this can run before every change and at
  // shutdown. Resetting the handle makes a second close harmless.
  if (handle == kNoFile) return;
  if (file.writesEndOfFileByte) (void)FileWrite(handle, &kEndOfFileByte, 1);
  FileClose(handle);
  handle = kNoFile;
  // Clearing the mark means ApplyDevice will not later close a print file that setting 24 reopened
  // itself.
  if (file.number == kPrintFile.number) settings.printFileForDevice = false;
}

}  // namespace

bool IsOutputFileSetting(int32_t number) { return FindOutputFile(number) != nullptr; }

Value OutputFileName(int32_t number) {
  return Value::Text(TheSettings().*(FindOutputFile(number)->name));
}

void ChangeOutputFile(int32_t number, const Value& newValue, bool append) {
  const OutputFile& file = *FindOutputFile(number);
  // NIL is taken only where nilClears is set, and any other non-text is ignored. So NIL or a
  // number for 22 leaves the open file untouched.
  if (newValue.isNil() ? !file.nilClears : !newValue.isText()) return;
  const std::string name = newValue.isNil() ? std::string() : newValue.text;

  Settings& settings = TheSettings();
  CloseOutputFile(file, settings);
  // An empty text closes the file without opening another; for 24 it stores "PRN".
  settings.*file.name = name.empty() ? std::string(file.nameWhenEmpty) : name;
  // The stored name is the one given. The default extension is added only to the name actually
  // opened.
  if (!name.empty()) settings.*file.handle = OpenOutputFile(file, name, append);
}

void ApplyDevice() {
  Settings& settings = TheSettings();
  if (EqualsIgnoringCase(settings.Device, "PRINTER")) {
    // An already open print file is reused, whatever opened it, and is not marked as opened for
    // the device.
    if (settings.printFileHandle != kNoFile) return;
    settings.printFileHandle = OpenOutputFile(kPrintFile, settings.PrintFile, false);
    settings.printFileForDevice = settings.printFileHandle != kNoFile;
  } else if (settings.printFileForDevice && !settings.Printer) {
    CloseOutputFile(kPrintFile, settings);
  }
}

// Opens and closes the file at once, so that it exists before tracing; an empty name does nothing.
void TouchTraceFile(const std::string& name, bool append) {
  if (name.empty()) return;
  FileHandle handle = OpenForWriting(name, append);
  if (handle != kNoFile) FileClose(handle);
}

void CloseSettingFiles() {
  Settings& settings = TheSettings();
  // The alternate and extra files get their end-of-file byte here as well.
  for (const OutputFile& file : kOutputFiles) CloseOutputFile(file, settings);
}

}  // namespace vk
