/*
 * Checks ParseShowOptions against command lines it must accept, field by field, and against ones
 * it must refuse, by a part of the problem text each refusal must contain.
 */
#include "show/show_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vk::show {
namespace {

// codePage defaults to none, so the cases that ask for no code page can leave it out.
struct AcceptedCase {
  std::vector<std::string> args;
  std::string table;
  uint32_t first;
  std::optional<uint32_t> last;
  std::vector<std::string> fields;
  std::optional<int> codePage = std::nullopt;
};

TEST(ShowOptions, AcceptedCommandLines) {
  // The cases cover the default table, each range spelling, repeated --fields, "--" before a name
  // that starts with a dash, and the largest record number, 4294967295.
  const std::vector<AcceptedCase> cases = {
      {{}, "zo.dbf", 1, std::nullopt, {}},
      {{"data/other.dbf"}, "data/other.dbf", 1, std::nullopt, {}},
      {{"--records", "2-5"}, "zo.dbf", 2, 5, {}},
      {{"--records=3-"}, "zo.dbf", 3, std::nullopt, {}},
      {{"--records", "-4"}, "zo.dbf", 1, 4, {}},
      {{"--records", "7"}, "zo.dbf", 7, 7, {}},
      {{"--from", "2", "--to=9", "t.dbf"}, "t.dbf", 2, 9, {}},
      {{"--to", "3"}, "zo.dbf", 1, 3, {}},
      {{"--fields", "komu, Trasa"}, "zo.dbf", 1, std::nullopt, {"KOMU", "TRASA"}},
      {{"--fields=AUTO", "--fields", "km"}, "zo.dbf", 1, std::nullopt, {"KM"}},
      {{"--", "-odd.dbf"}, "-odd.dbf", 1, std::nullopt, {}},
      {{"--records", "4294967295"}, "zo.dbf", 4294967295u, 4294967295u, {}},
      {{"--codepage", "852"}, "zo.dbf", 1, std::nullopt, {}, 852},
      {{"--codepage=1250", "t.dbf"}, "t.dbf", 1, std::nullopt, {}, 1250},
      {{"--codepage=cp852"}, "zo.dbf", 1, std::nullopt, {}, 852},
      {{"--codepage", "UTF-8"}, "zo.dbf", 1, std::nullopt, {}, 65001},
  };
  // Every field of the result is compared, including that help stays off.
  for (const AcceptedCase& c : cases) {
    const ParsedOptions parsed = ParseShowOptions(c.args);
    // The printed arguments label every failure so the failing case can be told apart.
    const std::string label = ::testing::PrintToString(c.args);
    ASSERT_TRUE(parsed.ok()) << label << ": " << parsed.problem;
    EXPECT_EQ(parsed.options.table, c.table) << label;
    EXPECT_EQ(parsed.options.firstRecord, c.first) << label;
    EXPECT_EQ(parsed.options.lastRecord, c.last) << label;
    EXPECT_EQ(parsed.options.fields, c.fields) << label;
    EXPECT_EQ(parsed.options.codePage, c.codePage) << label;
    EXPECT_FALSE(parsed.options.help) << label;
  }
}

// -h is recognised even after the table name, and the usage text must name the range option.
TEST(ShowOptions, HelpInEitherSpelling) {
  EXPECT_TRUE(ParseShowOptions({"--help"}).options.help);
  EXPECT_TRUE(ParseShowOptions({"t.dbf", "-h"}).options.help);
  EXPECT_NE(UsageText().find("--records N-M"), std::string::npos);
}

struct RejectedCase {
  std::vector<std::string> args;
  std::string problemPart;
};

TEST(ShowOptions, RejectedCommandLinesNameTheProblem) {
  // "0" fails in RecordNumber, "-" because both ends are empty and "2-x" on its end, all with the
  // --records range message; an over-large --to fails its own record-number check.
  const std::vector<RejectedCase> cases = {
      {{"--records", "5-2"}, "first record (5) comes after the last (2)"},
      {{"--from", "6", "--to", "5"}, "first record (6) comes after the last (5)"},
      {{"--records", "a-b"}, "--records needs a range"},
      {{"--records", "-"}, "--records needs a range"},
      {{"--records", "0"}, "--records needs a range"},
      {{"--records", "2-x"}, "--records needs a range"},
      {{"--from", "0"}, "--from needs a record number"},
      {{"--to", "4294967296"}, "--to needs a record number"},
      {{"--to", "-3"}, "--to needs a record number"},
      {{"--from"}, "--from needs a value"},
      {{"--fields", "KOMU,,TRASA"}, "--fields needs field names"},
      {{"--fields="}, "--fields needs field names"},
      {{"--frm", "2"}, "unknown option --frm"},
      {{"-x"}, "unknown option -x"},
      {{"a.dbf", "b.dbf"}, "only one table"},
      {{"--codepage", "1253"}, "--codepage needs one of 437, 850, 852, 857, 865, 866, 1250"},
      {{"--codepage=iso-8859-2"}, "--codepage needs one of"},
      {{"--codepage"}, "--codepage needs a value"},
  };
  for (const RejectedCase& c : cases) {
    const ParsedOptions parsed = ParseShowOptions(c.args);
    // A substring match, so each case pins only the part of the message it is about.
    EXPECT_NE(parsed.problem.find(c.problemPart), std::string::npos)
        << ::testing::PrintToString(c.args) << " gave \"" << parsed.problem << "\"";
  }
}

}  // namespace
}  // namespace vk::show
