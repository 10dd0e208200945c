// Field values against independent readings of the table format: tables
// written by the python3-dbf library are read by this engine, and what this
// engine stores is read back by python3-dbfread. Skipped when the Python
// modules are not installed.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "table/field_values.h"
#include "testing/test_table.h"
#include "table/work_areas.h"
#include "testing/python_oracle.h"

namespace vk {
namespace {

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Every field of every record as dbfread understands it, one "NAME=repr" a line.
constexpr const char* kReadBack = R"(
from dbfread import DBF
for record in DBF('zo.dbf', encoding='latin1', ignore_missing_memofile=False):
    print(';'.join('%s=%r' % item for item in record.items()))
)";

class OracleTest : public testing_fields::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    if (!PythonHasModules("dbf, dbfread")) GTEST_SKIP() << "python3-dbf or python3-dbfread missing";
  }

  // One column-swap pass over the table, as the tool makes it.
  static void SwapColumns() {
    ops::DBGOTOP();
    while (!ops::EOF_()) {
      StoreField("AUTO", ReadName("KOMU"));
      StoreField("KOMU", ReadName("TRASA"));
      StoreField("TRASA", ReadName("AUTO"));
      StoreField("AUTO", Value::Text(""));
      ops::DBSKIP();
    }
  }
};

TEST_F(OracleTest, TableWrittenByPythonReadsAndStores) {
  ASSERT_TRUE(RunPython(R"(
import dbf, datetime
t = dbf.Table('zo.dbf', 'KOMU C(10); TRASA C(12); AUTO C(8); N N(7,2); I N(5,0); D D; L L; NOTE M',
              dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append(('Ann', 'Bob Brown', 'x', -1.5, 42, datetime.date(2024, 2, 29), True, 'a memo text'))
t.append(('Cid', 'Dan', '', 123.25, -7, None, False, 'second ' * 100))
t.close()
)"));
  open();

  // Read as this engine reads them.
  EXPECT_EQ(ReadName("KOMU").text, "Ann       ");
  EXPECT_EQ(ReadName("TRASA").text, "Bob Brown   ");
  EXPECT_EQ(ReadName("N").floating, -1.5);
  EXPECT_EQ(ReadName("I").integer, 42);
  EXPECT_EQ(ReadName("D").date, 2460370);
  EXPECT_TRUE(ReadName("L").logical);
  EXPECT_EQ(ReadName("NOTE").text, "a memo text");
  ops::DBSKIP();
  EXPECT_EQ(ReadName("N").floating, 123.25);
  EXPECT_EQ(ReadName("I").integer, -7);
  EXPECT_EQ(ReadName("D").date, 0);
  EXPECT_FALSE(ReadName("L").logical);
  EXPECT_EQ(ReadName("NOTE").text, Repeat("second ", 100));

  // Store, then let dbfread read the result.
  SwapColumns();
  ops::DBGOTOP();
  StoreField("N", Value::Floating(ReadName("N").floating * 3, 10, 2));
  StoreField("I", Value::Integer(-1234));
  StoreField("D", Value::Date(ReadName("D").date + 1));
  StoreField("L", Value::Logical(false));
  StoreField("NOTE", Value::Text(std::string(1500, 'z')));
  ops::DBSKIP();
  StoreField("D", Value::Date(2451545));
  StoreField("NOTE", Value::Text(""));
  CloseAllWorkAreas();

  const std::optional<std::string> read = RunPython(kReadBack);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read,
            "KOMU='Bob Brown';TRASA='Ann';AUTO='';N=-4.5;I=-1234;"
            "D=datetime.date(2024, 3, 1);L=False;NOTE='" + std::string(1500, 'z') + "'\n"
            "KOMU='Dan';TRASA='Cid';AUTO='';N=123.25;I=-7;"
            "D=datetime.date(2000, 1, 1);L=False;NOTE=None\n");
  EXPECT_TRUE(errors().empty());
}

TEST_F(OracleTest, MemoColumnsSwapThroughTheMemoFile) {
  ASSERT_TRUE(RunPython(R"(
import dbf
t = dbf.Table('zo.dbf', 'KOMU M; TRASA M; AUTO M', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append(('from komu', 'from trasa ' * 60, 'old auto'))
t.append(('', 'only trasa', ''))
t.close()
)"));
  open();
  SwapColumns();
  CloseAllWorkAreas();

  const std::optional<std::string> read = RunPython(kReadBack);
  ASSERT_TRUE(read);
  const std::string longText = Repeat("from trasa ", 60);
  // dbfread gives None for a memo field without a block.
  EXPECT_EQ(*read, "KOMU='" + longText + "';TRASA='from komu';AUTO=None\n"
                   "KOMU='only trasa';TRASA=None;AUTO=None\n");
  EXPECT_TRUE(errors().empty());
}

TEST_F(OracleTest, NumbersWrittenHereReadTheSameThere) {
  DbfBuilder("A N 6.2, B N 4, C N 12.4, D N 3").record({"", "", "", ""}).writeTo("zo.dbf");
  open();
  StoreField("A", Value::Floating(2.005, 10, 3));
  StoreField("B", Value::Integer(-999));
  StoreField("C", Value::Floating(-0.00014, 10, 5));
  StoreField("D", Value::Floating(1.4, 10, 1));
  CloseAllWorkAreas();

  const std::optional<std::string> read = RunPython(kReadBack);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, "A=2.01;B=-999;C=-0.0001;D=1\n");
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace vk
