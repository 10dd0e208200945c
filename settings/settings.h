// The process-wide settings table. Filled with the defaults at start-up; the
// rest of the system reads the members directly by name, and only the
// settings operation SET (set_op.h) validates and converts new values.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/value.h"

namespace vk {

enum class SettingId : int32_t {
  Exact = 1, Fixed = 2, Decimals = 3, DateFormat = 4, Epoch = 5, Path = 6, Default = 7,
  Exclusive = 8, SoftSeek = 9, Unique = 10, Deleted = 11, Cancel = 12, Debug = 13,
  KeyBufferSize = 14, Color = 15, Cursor = 16, Console = 17, Alternate = 18, AltFile = 19,
  Device = 20, Extra = 21, ExtraFile = 22, Printer = 23, PrintFile = 24, Margin = 25, Bell = 26,
  Confirm = 27, Escape = 28, Insert = 29, Exit = 30, Intensity = 31, Scoreboard = 32,
  Delimiters = 33, Delimchars = 34, Wrap = 35, Message = 36, MCenter = 37, ScrollBreak = 38,
  EventMask = 39, VideoMode = 40, MBlockSize = 41, MFileExt = 42, StrictRead = 43,
  Optimize = 44, Autopen = 45, Autorder = 46, ShareOverride = 47, MessageLanguage = 100,
  Idlerepeat = 101, FileCase102 = 102, TraceFile = 103, TraceStack = 104, FileNameCase = 105,
  DirNameCase = 106, PathSeparator = 107, ErrorNestingLimit = 108, Setting109 = 109,
  RecordLockScheme = 110, BackgroundTasks = 111, FileNameTrim = 112, Setting113 = 113,
  BackgroundTick = 114, PrinterJob = 115, FlushToDisk = 116, Setting117 = 117, EolSetting = 118,
  ErrorLogFile = 119,
};

// The defaults of the settings kept in Settings::others.
std::map<int32_t, Value> DefaultOtherSettings();

struct Settings {
  bool Exact = false;
  bool Fixed = false;
  int32_t Decimals = 2;
  std::string DateFormat = "mm/dd/yy";
  int32_t Epoch = 1900;
  std::string Path;
  std::string Default;
  bool Exclusive = true;
  bool SoftSeek = false;
  bool Unique = false;
  bool Deleted = false;
  bool Cancel = true;
  bool Debug = false;
  int32_t KeyBufferSize = 50;
  // 15 Color and 16 Cursor live in the console; SET reaches them through ConsoleSettingHooks.
  bool Console = true;
  bool Alternate = false;
  std::string AltFile;
  std::string Device = "SCREEN";
  bool Extra = false;
  std::string ExtraFile;
  bool Printer = false;
  std::string PrintFile = "PRN";
  int32_t Margin = 0;
  bool Bell = false;
  bool Confirm = false;
  bool Escape = true;
  bool Insert = false;
  bool Intensity = true;
  bool Scoreboard = true;
  bool Delimiters = false;
  std::string Delimchars = "::";
  bool Wrap = false;
  int32_t Message = 0;
  bool MCenter = false;
  int32_t EventMask = 128;
  int32_t ShareOverride = 0;
  std::string MessageLanguage = "EN";
  int32_t FileNameCase = 0;  // 0 unchanged, 1 lower, 2 upper; other values leave case alone
  int32_t DirNameCase = 0;
  char PathSeparator = '\\';
  int32_t ErrorNestingLimit = 8;
  int32_t RecordLockScheme = 0;
  bool FileNameTrim = false;
  bool FlushToDisk = true;
  std::string ErrorLogFile = "error.log";
  bool ErrorLogAppend = false;

  // Derived state.
  bool century = false;                 // from DateFormat
  std::vector<std::string> searchList;  // from Path
  // Output files kept open by AltFile, ExtraFile and PrintFile: file layer
  // handles, -1 while none is open. Only SET opens them; CloseSettingFiles
  // (set/setting_files.h) closes them at shutdown.
  int32_t altFileHandle = -1;
  int32_t extraFileHandle = -1;
  int32_t printFileHandle = -1;
  bool printFileForDevice = false;  // opened by Device "PRINTER", not by PrintFile

  // Settings that nothing on the tool's road reads, by number (30, 38, 40-46, 101-104,
  // 109, 111, 113-115, 117, 118), kept as the values SET stored. 115 is absent until
  // set; 118 appears on its first query.
  std::map<int32_t, Value> others = DefaultOtherSettings();
};

// The one process-wide table.
Settings& TheSettings();

// Fills the table with its defaults (start-up; tests call it to start clean).
// It forgets open output files without closing them: close them first.
void ResetSettings();

// The console owns the colour, the cursor shape and the type-ahead queue; it
// registers these at console start so that SET can reach them without the
// settings layer depending on the console.
struct ConsoleSettingHooks {
  std::function<std::string()> getColor;
  std::function<void(const std::string&)> setColor;
  std::function<int32_t()> getCursor;
  std::function<void(int32_t)> setCursor;
  std::function<void(int32_t)> resizeKeyQueue;
};
ConsoleSettingHooks& ConsoleHooks();

}  // namespace vk
