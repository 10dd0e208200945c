// Memo texts the tool writes are read back by another reader of the format
// (python3-dbf), which ends a text at two 0x1A: texts whose single end mark
// would fill their last block must not run on into the next text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "testing/dbf_builder.h"
#include "testing/python_oracle.h"
#include "testing/temp_dir.h"
#include "tests/e2e/run_tool.h"

namespace vk {
namespace {

// A text of `length` bytes that names its own length, filled with a letter of its own.
std::string TextOf(std::size_t length, char fill) {
  std::string text = std::to_string(length) + ":";
  text.resize(length, fill);
  return text;
}

// How the reader below prints such a text: the part to the colon, then each
// run of one byte as 'byte'*count ("511:'d'*507"), so a text that ran on shows
// where.
std::string Runs(std::size_t length, char fill) {
  const std::string head = std::to_string(length) + ":";
  return head + "'" + fill + "'*" + std::to_string(length - head.size());
}

constexpr const char* kReadAll = R"(
import dbf, itertools
def runs(text):
    head, colon, body = text.partition(':')
    return head + colon + ','.join('%r*%d' % (c, len(list(g))) for c, g in itertools.groupby(body))
with dbf.Table('zo.dbf', codepage='cp437') as table:
    for record in table:
        print('%s|%s|%s' % (runs(record.komu), runs(record.auto.strip()), runs(record.trasa)))
)";

TEST(MemoReadersTest, TextsAroundTheBlockEdgesReadBackInPythonDbfAfterARun) {
  if (!PythonHasModules("dbf")) GTEST_SKIP() << "python3-dbf is not installed";
  const std::size_t lengths[] = {510, 511, 512, 1023, 1024};
  TempDir dir;
  DbtBuilder memo;
  DbfBuilder table("KOMU M 10, AUTO M 10, TRASA M 10");
  table.version(0x83);
  std::string expected;
  int letter = 0;  // each text its own letter, a to z and round again
  const auto nextFill = [&letter] { return static_cast<char>('a' + letter++ % 26); };
  for (const std::size_t komu : lengths) {
    for (const std::size_t trasa : lengths) {
      const char komuFill = nextFill();
      const char trasaFill = nextFill();
      table.record({MemoBlock(memo.add(TextOf(komu, komuFill))), "",
                    MemoBlock(memo.add(TextOf(trasa, trasaFill)))});
      expected += Runs(trasa, trasaFill) + "||" + Runs(komu, komuFill) + "\n";
    }
  }
  memo.writeTo(dir.at("zo.dbt"));
  table.writeTo(dir.at("zo.dbf"));

  const e2e::ToolRun run = e2e::RunTool(dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::optional<std::string> read = RunPython(kReadAll, dir.path());
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, expected);
}

}  // namespace
}  // namespace vk
