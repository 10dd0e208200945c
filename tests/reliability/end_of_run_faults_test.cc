// The end of a run through the real tool when the system refuses what the
// closing needs: a write past the file-size limit, a flush or a close that
// fails with a device error (a failing disk; a network file system that
// writes back at close). The run must end as after any write error: exit
// code 1, the error in error.log naming the file and the system's code, and
// the records that did reach the file exchanged. Never a crash at exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fs/background_flush.h"
#include "testing/dbf_builder.h"
#include "testing/temp_dir.h"
#include "tests/e2e/io_fault_environment.h"
#include "tests/e2e/tool_process.h"
#include "tests/reliability/long_table.h"
#include "tests/reliability/memo_text.h"
#include "tests/reliability/test_support.h"

namespace vk {
namespace {

constexpr uint32_t kRecords = 10;
constexpr uint64_t kLimitInRecordThree = 209;  // records start at 129, 31 bytes each
// Enough 31-byte records that the first flush, and write-back starts before
// it, run in the background.
constexpr uint32_t kBackgroundRecords = BackgroundFlush::kBytesBetweenFlushes / 31 + 1000;

// KOMU and TRASA memo texts of record n.
std::string Komu(uint32_t n) { return "komu " + std::to_string(n); }
std::string Trasa(uint32_t n) { return "trasa " + std::to_string(n) + std::string(600, 't'); }

void WriteMemoTable(const TempDir& dir) {
  DbtBuilder memo;
  DbfBuilder table("KOMU M 10, AUTO M 10, TRASA M 10");
  table.version(0x83);
  for (uint32_t n = 1; n <= kRecords; ++n) {
    const std::string komu = MemoBlock(memo.add(Komu(n)));
    table.record({komu, "", MemoBlock(memo.add(Trasa(n)))});
  }
  table.writeTo(dir.at("zo.dbf"));
  memo.writeTo(dir.at("zo.dbt"));
}

// "" when every record of the memo table holds its texts exchanged.
std::string CheckMemoTableExchanged(const TempDir& dir) {
  const DbfBuilder layout = DbfBuilder("KOMU M 10, AUTO M 10, TRASA M 10").version(0x83);
  const std::string table = dir.readFile("zo.dbf");
  const std::string memo = dir.readFile("zo.dbt");
  for (uint32_t n = 1; n <= kRecords; ++n) {
    const std::string_view record =
        std::string_view(table).substr(layout.recordOffset(n), layout.recordLength());
    if (MemoText(memo, record.substr(1, 10)) != Trasa(n) ||
        !MemoText(memo, record.substr(11, 10)).empty() ||
        MemoText(memo, record.substr(21, 10)) != Komu(n)) {
      return "record " + std::to_string(n) + " is not exchanged";
    }
  }
  return {};
}

TEST(EndOfRunFaults, AWriteFlushOrCloseThatFailsEndsWithTheWriteErrorAndExitCode1) {
  struct Case {
    const char* name;
    bool memoTable;  // else a character table of `records`
    uint32_t records;
    ToolOptions options;
    const char* file;     // the file error.log names; nullptr: the log itself is cut by the limit
    const char* osCode;   // as error.log shows it
  };
  const auto limited = [] {
    ToolOptions options;
    options.fileSizeLimit = kLimitInRecordThree;
    return options;
  };
  const auto failing = [](const char* variable, const char* file) {
    ToolOptions options;
    options.environment = IoFaultEnvironment(VK_IO_FAULT_SHIM, variable, file);
    return options;
  };
  const Case cases[] = {
      {"a record write past the file-size limit", false, kRecords, limited(), nullptr, nullptr},
      {"the flush of zo.dbf fails", false, kRecords, failing("VK_FAIL_FSYNC", "zo.dbf"), "zo.dbf",
       "1117"},
      {"the first flush of zo.dbf, in the background, fails", false, kBackgroundRecords,
       failing("VK_FAIL_FSYNC", "zo.dbf"), "zo.dbf", "1117"},
      {"the first write-back start of zo.dbf, in the background, fails", false,
       kBackgroundRecords, failing("VK_FAIL_WRITE_BACK", "zo.dbf"), "zo.dbf", "1117"},
      {"the flush of zo.dbt fails", true, kRecords, failing("VK_FAIL_FSYNC", "zo.dbt"), "zo.dbt",
       "1117"},
      {"the close of zo.dbf fails", false, kRecords, failing("VK_FAIL_CLOSE", "zo.dbf"), "zo.dbf",
       "1117"},
      {"the close of zo.dbf fails, memo table", true, kRecords,
       failing("VK_FAIL_CLOSE", "zo.dbf"), "zo.dbf", "1117"},
      {"the close of zo.dbt fails", true, kRecords, failing("VK_FAIL_CLOSE", "zo.dbt"), "zo.dbt",
       "1117"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LongTable table(c.memoTable ? 0 : c.records);
    TempDir dir;
    if (c.memoTable) {
      WriteMemoTable(dir);
    } else {
      WriteFileBytes(dir.at("zo.dbf"), table.bytes());
    }
    ToolOptions options = c.options;
    options.args = {"//NOALERT"};
    const e2e::ToolRun run = ToolProcess(dir.path(), options).wait();

    EXPECT_EQ(run.signal, 0) << run.err;
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string log = dir.readFile("error.log");
    EXPECT_EQ(log.rfind("******************************* Error log file ***", 0), 0u);
    if (c.file != nullptr) {
      EXPECT_NE(log.find("Description .....: Write error\r\n"), std::string::npos) << log;
      EXPECT_NE(log.find(std::string("Involved File ...: ") + c.file + "\r\n"), std::string::npos);
      EXPECT_NE(log.find(std::string("Dos Error Code ..: ") + c.osCode + "\r\n"), std::string::npos);
    }
    if (c.memoTable) {
      EXPECT_EQ(CheckMemoTableExchanged(dir), "");
    } else {
      uint32_t exchanged = 0;
      EXPECT_EQ(table.CheckPartlyExchanged(dir.readFile("zo.dbf"), exchanged), "");
      // Past the limit no record is written; a failed flush or close comes
      // after every record was.
      EXPECT_EQ(exchanged, c.file == nullptr ? 2 : c.records);
    }
  }
}

}  // namespace
}  // namespace vk
