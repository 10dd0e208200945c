/*
 * Runs one fuzz case and checks its promises. SplitInput cuts the input at its length prefix, and
 * WriteFile puts the table file and the memo file into the current directory. RunSwapCase installs
 * DefaultOrQuit, runs the tool in this process and then puts the previous handler back. It then
 * checks the table, the memo and the directory in that order and returns the first broken promise,
 * or "" when every promise held. RecordsOf finds the part of the table that may change by applying
 * the engine's own header decoding to the original bytes. SwapCaseInput builds the layout that
 * SplitInput reads.
 */
#include "fuzz/swap_case.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/run_state.h"
#include "error/launch.h"
#include "table/dbf_format.h"
#include "table/drivers.h"
#include "testing/in_process_swap.h"

namespace vk::fuzz {
namespace {

constexpr const char* kTableName = "zo.dbf";
constexpr const char* kMemoName = "zo.dbt";
// The same 4 serves CheckMemo, where memo bytes 0-3 (the next free block) are allowed to change.
constexpr std::size_t kLengthBytes = 4;

struct CaseFiles {
  std::string table;
  std::optional<std::string> memo;
};

// Traced: a 10-byte input whose prefix says 100 leaves rest = 6, so the table gets bytes 4-9 and
// there is no memo. With a prefix of 2, the table gets 2 bytes and the memo gets the other 4.
CaseFiles SplitInput(std::span<const uint8_t> input) {
  const auto text = [](std::span<const uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
  };
  if (input.size() < kLengthBytes) return {text(input), std::nullopt};
  const std::size_t rest = input.size() - kLengthBytes;
  const std::size_t tableLength = std::min<std::size_t>(dbf::ReadLE32(input.data()), rest);
  CaseFiles files{text(input.subspan(kLengthBytes, tableLength)), std::nullopt};
  // When the memo part would be empty, memo stays nullopt, so no zo.dbt is written.
  if (tableLength < rest) files.memo = text(input.subspan(kLengthBytes + tableLength));
  return files;
}

void WriteFile(const char* name, const std::string& bytes) {
  // Truncates, so bytes left from the previous case never remain behind a shorter file.
  std::ofstream(name, std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                               static_cast<long>(bytes.size()));
}

// The first `limit` bytes of a file; the memo file may have grown far.
std::string ReadFile(const char* name, std::size_t limit) {
  std::ifstream in(name, std::ios::binary);
  std::string bytes(limit, '\0');
  in.read(bytes.data(), static_cast<long>(limit));
  // gcount trims the buffer to what was actually read, so a short or missing file gives a short or
  // empty string.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// Default wherever the error allows it, else Quit: what the tool's handler
// does without anyone to ask, minus the log.
std::optional<Value> DefaultOrQuit(const Error& error) {
  // An error that cannot be defaulted sets exit code 1 and requests the quit, which is why
  // RunSwapCase accepts exit code 1.
  if (!error.CanDefault) {
    ops::ERRORLEVEL(Value::Integer(1));
    ops::QUIT_();
  }
  return Value::Logical(false);
}

struct RecordArea {
  uint64_t begin = 0;
  // With begin and end both 0, no offset lies inside the records, so any changed byte counts as
  // broken.
  uint64_t end = 0;  // empty when the table cannot be opened: nothing may change
};

// Where the records lie, by the same decoding the engine's open applies.
RecordArea RecordsOf(const std::string& table) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(table.data());
  const auto header = dbf::DecodeHeader(std::span(bytes, table.size()));
  if (!header) return {};
  // The descriptor span is clamped to the bytes that follow the fixed header, so a header length
  // larger than the file does not reach past the data.
  const std::size_t descriptorBytes =
      std::min(dbf::DescriptorBytes(header->headerLength), table.size() - dbf::kHeaderSize);
  const auto fields = dbf::DecodeFieldDescriptors(std::span(bytes + dbf::kHeaderSize, descriptorBytes),
                                                  header->version, header->headerLength);
  if (!fields) return {};
  // The count comes from the file's size and the record length, as in the engine's open.
  const uint32_t count =
      dbf::RecordCountFromSize(table.size(), header->headerLength, fields->recordLength);
  // The cast makes the product 64-bit, so a large count times a large record length does not wrap.
  return {header->headerLength,
          header->headerLength + static_cast<uint64_t>(count) * fields->recordLength};
}

std::string CheckTable(const std::string& before) {
  // Reading one byte past the old size makes a grown file show up as a size change.
  const std::string after = ReadFile(kTableName, before.size() + 1);
  if (after.size() != before.size()) return "the table file changed its size";
  const RecordArea records = RecordsOf(before);
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] != after[i] && (i < records.begin || i >= records.end)) {
      return "the table file changed outside its records at offset " + std::to_string(i);
    }
  }
  return {};
}

std::string CheckMemo(const std::optional<std::string>& before) {
  if (!before) {
    return std::filesystem::exists(kMemoName) ? "a memo file was created" : "";
  }
  // Checking the size first ensures the header read below holds at least `kept` bytes.
  if (std::filesystem::file_size(kMemoName) < before->size()) return "the memo file shrank";
  const std::string header = ReadFile(kMemoName, kMemoBlockSize);
  const std::size_t kept = std::min<std::size_t>(before->size(), kMemoBlockSize);
  // Starts at offset 4, so only the next-free-block field may differ. A memo shorter than one
  // block is compared over its own bytes only.
  for (std::size_t i = kLengthBytes; i < kept; ++i) {
    if (header[i] != (*before)[i]) return "the memo header block changed beyond the next free block";
  }
  return {};
}

std::string CheckNoOtherFile() {
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    // Any entry apart from the two case files breaks the promise, including one left by an earlier
    // case.
    if (name != kTableName && name != kMemoName) return "the run left a file " + name;
  }
  return {};
}

}  // namespace

std::string SwapCaseInput(std::string_view table, std::optional<std::string_view> memo) {
  uint8_t length[kLengthBytes];
  // The size is stored as a 32-bit value, matching SplitInput's ReadLE32.
  dbf::WriteLE32(length, static_cast<uint32_t>(table.size()));
  std::string input(std::begin(length), std::end(length));
  input += table;
  // An empty memo and nullopt both give an input with no memo part.
  if (memo) input += *memo;
  return input;
}

std::string RunSwapCase(std::span<const uint8_t> input) {
  const CaseFiles files = SplitInput(input);
  // Removes a zo.dbt left by the previous case, so a case without a memo really has none.
  std::filesystem::remove(kMemoName);
  WriteFile(kTableName, files.table);
  if (files.memo) WriteFile(kMemoName, *files.memo);

  const ErrorHandler previous = ops::ERRORBLOCK(DefaultOrQuit);
  const int exitCode = RunSwapInProcess();
  // Restores the previous handler before the checks, whatever exit code the run returned.
  ops::ERRORBLOCK(previous);

  // Codes 0 and 1 both end a normal run, 1 being the Quit through DefaultOrQuit. Any other code
  // counts as broken.
  if (exitCode != 0 && exitCode != 1) return "exit code " + std::to_string(exitCode);
  std::string broken = CheckTable(files.table);
  if (broken.empty()) broken = CheckMemo(files.memo);
  if (broken.empty()) broken = CheckNoOtherFile();
  return broken;
}

}  // namespace vk::fuzz
