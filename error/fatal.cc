// The last thing the process does after an unrecoverable failure. Nothing here
// raises an Error; a failure inside fatalError itself (memory running out while
// the report is built) ends the process at once rather than re-entering.
#include "error/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

#include "error/held_writes.h"
#include "error/proc_chain.h"
#include "fs/file_access.h"
#include "platform/fatal_notice.h"

namespace vk {

namespace {

constexpr FileHandle kStandardError = 2;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kErrorLogName = "error.log";
constexpr int kExitCode = 1;
constexpr size_t kMemoryReserveSize = 64 * 1024;

struct FatalHooks {
  std::function<void(std::string_view)> writer;
  std::function<void()> restore;
  std::function<std::string()> epilogue;
  char* memoryReserve = nullptr;  // released when an allocation is refused
  bool reporting = false;
};

FatalHooks& Hooks() {
  static FatalHooks hooks;
  return hooks;
}

std::string_view CodeText(int code) {
  switch (code) {
    case 9001:
      return "Error recovery failure";
    case 9002:
      return "No ERRORBLOCK() for error";
    case 9003:
      return "Too many recursive error handler calls";
    case 9004:
      return "RDD invalid or failed to load";
    case 9006:
      return "vk_xgrab can't allocate memory";
    case 9009:
      return "vk_xrealloc can't reallocate memory";
    default:
      return {};
  }
}

// printf-style "%s" placeholders, filled in order; a third and later one stays empty.
std::string FillPlaceholders(std::string_view text, std::string_view p1, std::string_view p2) {
  const std::string_view params[] = {p1, p2};
  std::string filled;
  size_t next = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
      if (next < 2) filled += params[next];
      ++next;
      ++i;
    } else {
      filled += text[i];
    }
  }
  return filled;
}

void WriteErrorOutput(std::string_view piece) {
  if (Hooks().writer) {
    Hooks().writer(piece);
    return;
  }
  (void)FileWriteLarge(kStandardError, piece.data(), static_cast<uint32_t>(piece.size()));
}

// Emptied first and then appended to, so the file holds exactly the message,
// without a line ending. A file that cannot be opened is left as it is.
void ReplaceErrorLog(std::string_view message) {
  FileHandle handle = FileCreate(kErrorLogName, kAttrNormal);
  if (handle == kNoFile) return;
  FileClose(handle);
  handle = FileOpen(kErrorLogName, kOpenWrite);
  if (handle == kNoFile) return;
  (void)FileSeekLarge(handle, 0, kSeekEnd);
  (void)FileWriteLarge(handle, message.data(), static_cast<uint32_t>(message.size()));
  FileClose(handle);
}

void WriteCallingChain() {
  if (Procs().depth() == 0) {
    WriteErrorOutput("Called from vk_vmQuit()");
    WriteErrorOutput(kLineEnd);
    return;
  }
  for (int n = 0; const ProcLevel* level = Procs().level(n); ++n) {
    char line[64];
    std::snprintf(line, sizeof line, "(%u)", static_cast<unsigned>(level->line));
    WriteErrorOutput("Called from ");
    WriteErrorOutput(level->name);
    WriteErrorOutput(line);
    WriteErrorOutput(kLineEnd);
  }
}

void OnAllocationRefused() {
  // Give the report room to be built before it is written.
  delete[] std::exchange(Hooks().memoryReserve, nullptr);
  fatalError(9006);
}

}  // namespace

void fatalError(int code, const char* text, std::string_view p1, std::string_view p2) {
  if (std::exchange(Hooks().reporting, true)) std::_Exit(kExitCode);
  // No table is closed, but the records already left must be in the file.
  WriteHeldWritesQuietly();
  const std::string message =
      text ? FillPlaceholders(text, p1, p2) : FillPlaceholders(CodeText(code), p1, p2);
  if (text) ReplaceErrorLog(message);
  char heading[64];
  std::snprintf(heading, sizeof heading, "Unrecoverable error %d: ", code);
  WriteErrorOutput(kLineEnd);
  WriteErrorOutput(heading);
  WriteErrorOutput(message);
  WriteErrorOutput(kLineEnd);
  WriteCallingChain();
  if (Hooks().epilogue) {
    const std::string line = Hooks().epilogue();
    if (!line.empty()) {
      WriteErrorOutput(line);
      WriteErrorOutput(kLineEnd);
    }
  }
  platform::ShowFatalNotice(heading, message);
  if (Hooks().restore) Hooks().restore();
  std::_Exit(kExitCode);
}

void SetErrorOutput(std::function<void(std::string_view)> writer) {
  Hooks().writer = std::move(writer);
}

void SetConsoleRestore(std::function<void()> restore) { Hooks().restore = std::move(restore); }

void SetFatalEpilogue(std::function<std::string()> epilogue) {
  Hooks().epilogue = std::move(epilogue);
}

void InstallMemoryExhaustionHandler() {
  if (!Hooks().memoryReserve) Hooks().memoryReserve = new char[kMemoryReserveSize];
  std::set_new_handler(OnAllocationRefused);
}

}  // namespace vk
