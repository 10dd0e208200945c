// Records written back together (the read-ahead window) against records
// written back one by one: with the same write failing at record k, and the
// same answers to the handler, both leave the same table file, the same
// error.log and the same exit code, and the handler sees the same errors with
// the same table file on disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "handler/error_log.h"
#include "error/proc_chain.h"
#include "platform/posix/posix_file_system.h"
#include "table/record_window.h"
#include "table/work_areas.h"
#include "testing/dbf_builder.h"
#include "testing/fault_file_system.h"
#include "testing/scripted_handler.h"
#include "testing/temp_dir.h"
#include "testing/in_process_swap.h"

namespace vk {
namespace {

constexpr uint32_t kRecords = 100;

std::string RightAligned(const std::string& text, std::size_t width) {
  return std::string(width - text.size(), ' ') + text;
}

enum class Fields { Characters, Numbers, LongRecords };

const char* Name(Fields fields) {
  switch (fields) {
    case Fields::Characters: return "characters";
    case Fields::Numbers: return "numbers";
    case Fields::LongRecords: return "long records";
  }
  return "";
}

// Character fields, where nothing but the fault raises an error; or numbers,
// where stores fail with errors that may be answered Default: the blank
// into AUTO at line 18 every time (a data type error), and every ninth KOMU,
// too wide for AUTO, at line 15 (a data width error). Long records are the
// character fields with 24 more of 250 bytes: a window then holds records
// 17 to 59, whose run goes to the writing thread while the area works on
// records 60 to 100, and a failure it meets is found later.
constexpr int kFillers = 24;

DbfBuilder Table(Fields fields) {
  std::string layout = fields == Fields::Numbers ? "KOMU N 8, AUTO N 4, TRASA N 8"
                                                 : "KOMU C 8, AUTO C 4, TRASA C 8";
  const int fillers = fields == Fields::LongRecords ? kFillers : 0;
  for (int f = 1; f <= fillers; ++f) layout += ", F" + std::to_string(f) + " C 250";
  DbfBuilder table(layout);
  for (uint32_t n = 1; n <= kRecords; ++n) {
    const uint32_t komu = n % 9 == 0 ? 100000 + n : n;
    std::vector<std::string> values = {RightAligned(std::to_string(komu), 8),
                                       RightAligned("0", 4),
                                       RightAligned(std::to_string(5000 + n), 8)};
    for (int f = 1; f <= fillers; ++f) values.push_back(std::to_string(n * 100 + f));
    table.record(values);
  }
  return table;
}

enum class Answers { Quit, DefaultWhereAllowed };
enum class Fault { Stays, LiftedByTheHandler };

// What a handler call saw: the error, where the area stood, the calls, and
// the table file at that moment.
std::string Describe(const Error& e, const std::string& table) {
  std::ostringstream out;
  out << e.SubSystem << " " << e.GenCode << "/" << e.SubCode << " file '" << e.FileName << "' os "
      << e.OsCode << " at " << e.ProcName << "(" << e.ProcLine << ")";
  for (int level = 1; !ops::PROCNAME(level).empty(); ++level) {
    out << " < " << ops::PROCNAME(level) << "(" << ops::PROCLINE(level) << ")";
  }
  out << " recno " << ops::RECNO() << " table#" << std::hash<std::string>{}(table);
  return out.str();
}

// error.log without its date and time, and the free memory of the moment.
std::string LogWithoutClock(const std::string& log) {
  std::istringstream in(log);
  std::string line;
  std::string kept;
  while (std::getline(in, line)) {
    if (line.starts_with("Date ") || line.starts_with("Time ") ||
        line.starts_with("Available Memory")) {
      continue;
    }
    kept += line + "\n";
  }
  return kept;
}

struct Outcome {
  int exitCode = 0;
  std::vector<std::string> handlerCalls;
  std::string table;
  std::string log;
};

Outcome RunWithFailingWrite(Fields fields, bool joined, uint32_t failingRecord, win32::Code code,
                            Answers answers, Fault fault) {
  TempDir dir(TempDir::Enter::Yes);
  const DbfBuilder table = Table(fields);
  WriteFileBytes(dir.at("zo.dbf"), table.bytes());
  FaultFileSystem files(platform::NativeFileSystem());
  files.failWritesCovering("zo.dbf", table.recordOffset(failingRecord), code);
  UseRecordWindow(joined);
  Outcome outcome;
  {
    platform::ScopedFileSystem installed(files);
    ScriptedHandler handler({}, HandlerAnswer::Run([&](const Error& e) -> std::optional<Value> {
                              outcome.handlerCalls.push_back(Describe(e, dir.readFile("zo.dbf")));
                              if (answers == Answers::DefaultWhereAllowed && e.CanDefault)
                                return Value::Logical(false);
                              ops::LOGERROR(e);
                              if (fault == Fault::LiftedByTheHandler) files.clearFaults();
                              ops::ERRORLEVEL(Value::Integer(1));
                              ops::QUIT_();
                              return Value::Logical(false);
                            }));
    outcome.exitCode = RunSwapInProcess();
  }
  UseRecordWindow(true);
  outcome.table = dir.readFile("zo.dbf");
  if (std::filesystem::exists(dir.at("error.log")))
    outcome.log = LogWithoutClock(dir.readFile("error.log"));
  return outcome;
}

TEST(JoinedWrites, AFailingWriteLooksTheSameWithRecordsWrittenTogetherOrOneByOne) {
  // Before, at and after the records read one by one (16), inside the first
  // window, at the ends of the first of the long records' windows, on a
  // record that fails a store, the last one.
  const uint32_t positions[] = {1, 2, 16, 17, 18, 20, 27, 45, 59, 60, 63, 81, 99, 100};
  for (const Fields fields : {Fields::Characters, Fields::Numbers, Fields::LongRecords}) {
    for (const uint32_t k : positions) {
      const win32::Code code = k % 2 == 0 ? win32::kDiskFull : win32::kIoDevice;
      for (const Answers answers : {Answers::Quit, Answers::DefaultWhereAllowed}) {
        for (const Fault fault : {Fault::Stays, Fault::LiftedByTheHandler}) {
          SCOPED_TRACE(::testing::Message()
                       << Name(fields)
                       << ", write of record " << k << " fails with " << code
                       << (answers == Answers::Quit ? ", Quit" : ", Default where allowed")
                       << (fault == Fault::Stays ? ", the fault stays" : ", the fault lifted"));
          const Outcome single = RunWithFailingWrite(fields, false, k, code, answers, fault);
          const Outcome joined = RunWithFailingWrite(fields, true, k, code, answers, fault);

          // The record-by-record run fails as designed, at record k's write-back,
          // unless it ended on an earlier error.
          ASSERT_FALSE(single.handlerCalls.empty());
          const bool endedEarlier = fields == Fields::Numbers && answers == Answers::Quit;
          EXPECT_EQ(single.exitCode, 1);
          std::ostringstream writeError;
          writeError << "DBFNTX 24/1011 file 'zo.dbf' os " << code
                     << " at DBSKIP(0) < MAIN(19) recno " << k << " ";
          bool found = false;
          for (const std::string& call : single.handlerCalls)
            found |= call.starts_with(writeError.str());
          EXPECT_TRUE(found || endedEarlier) << single.handlerCalls.back();

          EXPECT_EQ(joined.handlerCalls, single.handlerCalls);
          EXPECT_EQ(joined.exitCode, single.exitCode);
          EXPECT_EQ(joined.log, single.log);
          EXPECT_FALSE(joined.log.empty());
          EXPECT_TRUE(joined.table == single.table) << "the table files differ";
        }
      }
    }
  }
}

}  // namespace
}  // namespace vk
