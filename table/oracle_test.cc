// What this engine writes, read back by an independent reader of the format
// (python3-dbfread): an appended record with its rewritten header, and memo
// texts appended to the memo file. Skipped when the module is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "testing/table_fixture.h"
#include "table/work_areas.h"
#include "testing/dbf_builder.h"
#include "testing/scripted_handler.h"

namespace vk {
namespace {

using Oracle = TableFixture;

std::string RunDbfread(const std::string& table) {
  const std::string command =
      "/usr/bin/python3 -c \"import sys; from dbfread import DBF\n"
      "t = DBF(sys.argv[1], encoding='latin1', ignore_missing_memofile=False)\n"
      "print(len(t))\n"
      "for r in t: print(';'.join('%s=%r' % i for i in r.items()))\" " + table + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "cannot run python";
  std::string output;
  char chunk[1024];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, got);
  ::pclose(pipe);
  return output;
}

TEST_F(Oracle, AppendedRecordsAndMemoTextsReadBackElsewhere) {
  if (std::system("/usr/bin/python3 -c 'import dbfread' >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "python3-dbfread is not installed";
  }
  ScriptedHandler handler({});
  DbtBuilder memo;
  const uint32_t block = memo.add("first text");
  memo.writeTo(Path("zo.dbt"));
  DbfBuilder("NAME C 5, NOTE M 10").version(0x83).record({"one", MemoBlock(block)}).writeTo(Path("zo.dbf"));
  Use("zo");
  WorkArea& area = *Area();
  ASSERT_TRUE(area.cursor().LoadRecord());
  ASSERT_TRUE(area.cursor().MarkRecordChanged());
  ASSERT_TRUE(area.WriteMemo(2, "rewritten"));  // in place
  ASSERT_TRUE(area.cursor().Append());
  std::memcpy(area.cursor().recordBuffer() + 1, "two  ", 5);
  ASSERT_TRUE(area.WriteMemo(2, std::string(700, 'x') + "end"));  // appended over two blocks
  CloseAllWorkAreas();

  EXPECT_EQ(RunDbfread(Path("zo.dbf")),
            "2\n"
            "NAME='one';NOTE='rewritten'\n"
            "NAME='two';NOTE='" + std::string(700, 'x') + "end'\n");
}

}  // namespace
}  // namespace vk
