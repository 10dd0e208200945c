/*
 * Checks the exact text ops::ARGUMENTS builds from an error's argument list: a numbered " [ n] =
 * Type: X" head per argument, followed by " Val: " and the value's text for values that have one.
 */
#include <gtest/gtest.h>

#include "error/launch.h"

namespace vk {
namespace {

// Wraps the list in an otherwise empty Error, so only Args shapes the text.
std::string ArgumentsOf(std::vector<Value> args) {
  Error error;
  error.Args = std::move(args);
  return ops::ARGUMENTS(error);
}

TEST(ArgumentsTest, ListsEachArgumentWithItsTypeAndValue) {
  // Integer 5 has no width of its own and is padded to 10 columns; the default Value is Nil, which
  // shows type U with no Val part.
  EXPECT_EQ(ArgumentsOf({Value::Text("zo"), Value::Integer(5), Value()}),
            " [ 1] = Type: C Val: zo [ 2] = Type: N Val:          5 [ 3] = Type: U");
}

TEST(ArgumentsTest, ValueTextsByKind) {
  const struct {
    const char* name;
    Value value;
    const char* text;
  } cases[] = {
      {"memo", Value::Text("a\r\nb", true), " [ 1] = Type: M Val: a\r\nb"},
      {"empty text", Value::Text(""), " [ 1] = Type: C Val: "},
      {"date", Value::Date(2451545), " [ 1] = Type: D Val: 20000101"},
      {"leap day", Value::Date(2460370), " [ 1] = Type: D Val: 20240229"},
      {"empty date", Value::Date(0), " [ 1] = Type: D Val:         "},
      {"true", Value::Logical(true), " [ 1] = Type: L Val: .T."},
      {"false", Value::Logical(false), " [ 1] = Type: L Val: .F."},
      {"negative integer", Value::Integer(-42), " [ 1] = Type: N Val:        -42"},
      {"integer of a narrow field", Value::Integer(7, 3), " [ 1] = Type: N Val:   7"},
      {"integer wider than its width", Value::Integer(12345678901LL),
       " [ 1] = Type: N Val: 12345678901"},
      {"floating with decimals", Value::Floating(3.5, 5, 2), " [ 1] = Type: N Val:     3.50"},
      {"floating without decimals", Value::Floating(12.0, 10, 0),
       " [ 1] = Type: N Val:         12"},
      {"floating without a width", Value::Floating(1.25, 0, 2),
       " [ 1] = Type: N Val:          1.25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ArgumentsOf({c.value}), c.text);
  }
}

TEST(ArgumentsTest, NumbersTheArgumentsInTwoColumns) {
  // Eleven arguments carry the index past 9, and it still fits the two columns: " 1" at the start
  // and "11" at the end.
  std::vector<Value> args(11, Value::Logical(true));
  const std::string text = ArgumentsOf(args);
  EXPECT_EQ(text.substr(0, 25), " [ 1] = Type: L Val: .T. ");
  EXPECT_EQ(text.substr(text.size() - 24), " [11] = Type: L Val: .T.");
}

TEST(ArgumentsTest, NoListGivesAnEmptyText) {
  // No list at all and an empty list both give the empty text.
  EXPECT_EQ(ops::ARGUMENTS(Error{}), "");
  EXPECT_EQ(ArgumentsOf({}), "");
}

}  // namespace
}  // namespace vk
