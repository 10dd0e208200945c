/*
 * Checks ReadName and StoreField against tables built byte by byte with DbfBuilder and DbtBuilder,
 * opened through TableTest. A test reads or stores by name, then usually skips off the record and
 * compares the bytes that reach the file with bytes it builds itself. Errors are answered from a
 * queue given to expectErrors, and errors() lists what was raised, so counts, codes and Tries show
 * each raise and retry. The tests cover the column swap at many widths, every field kind, refused
 * and too wide values, the deletion flag, end of file, memo files, missing names and failing
 * records.
 */
#include "table/field_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "error/proc_chain.h"
#include "testing/test_table.h"
#include "table/work_areas.h"

namespace vk {
namespace {

using testing_fields::TableTest;

// Builds the blank padding that fixed width fields hold after a shorter text.
std::string Blanks(size_t n) { return std::string(n, ' '); }

// A text of n bytes that shows where each byte came from.
std::string Pattern(char first, size_t n) {
  std::string text;
  // Letters run from first and start over after 26 bytes, so Pattern('a', 28) is "abc...zab".
  for (size_t i = 0; i < n; ++i) text += static_cast<char>(first + i % 26);
  return text;
}

// Short form for a plain, non-memo text value, so the case tables stay readable.
Value Text(std::string text) { return Value::Text(std::move(text)); }

// ---------------------------------------------------------------------------
// The column swap on Character fields of any widths

struct SwapWidths {
  // Widths of the KOMU, TRASA and AUTO Character fields; each instance runs the swap once.
  unsigned komu, trasa, autoField;
};

class ColumnSwapTest : public TableTest, public ::testing::WithParamInterface<SwapWidths> {};

TEST_P(ColumnSwapTest, FieldsChangePlacesThroughAuto) {
  const auto [k, t, a] = GetParam();
  // The different first bytes 'a', 'A' and '0' keep texts from different columns apart in the
  // expected bytes.
  const std::string komu = Pattern('a', k), trasa = Pattern('A', t), autoText = Pattern('0', a);
  DbfBuilder table("KOMU C " + std::to_string(k) + ", TRASA C " + std::to_string(t) +
                   ", AUTO C " + std::to_string(a));
  // The second record starts with the texts the other way round, so each is already cut or padded
  // to its new field.
  table.record({komu, trasa, autoText}).record({trasa, komu, autoText});
  table.writeTo("zo.dbf");
  open();

  ops::DBGOTOP();
  // Each pass moves KOMU through AUTO into TRASA and TRASA into KOMU, then blanks AUTO, so a text
  // is cut by every narrower field it passes.
  while (!ops::EOF_()) {
    StoreField("AUTO", ReadName("KOMU"));
    StoreField("KOMU", ReadName("TRASA"));
    StoreField("TRASA", ReadName("AUTO"));
    StoreField("AUTO", Text(""));
    ops::DBSKIP();
  }

  // Keeps at most keep bytes of text and pads to width; keep must not exceed width, or the
  // unsigned width minus size wraps.
  auto fitted = [](const std::string& text, size_t keep, size_t width) {
    std::string out = text.substr(0, std::min(keep, text.size()));
    return out + Blanks(width - out.size());
  };
  // KOMU's text passes KOMU, AUTO and TRASA, so it keeps the least of the three widths. With {8,
  // 6, 3}, "abcdefgh" leaves AUTO as "abc" and lands in TRASA as "abc   ".
  const size_t shortest = std::min({k, a, t});
  EXPECT_EQ(recordOnDisk(table, 1),
            " " + fitted(trasa, std::min(t, k), k) + fitted(komu, shortest, t) + Blanks(a));
  // The second record's texts were written with the other widths.
  const std::string komu2 = fitted(trasa, k, k), trasa2 = fitted(komu, t, t);
  EXPECT_EQ(recordOnDisk(table, 2),
            " " + fitted(trasa2, std::min(t, k), k) + fitted(komu2, shortest, t) + Blanks(a));
  // Cutting and padding raise nothing: a Character store of any text length is accepted.
  EXPECT_TRUE(errors().empty());
}

// Each field is in turn the widest, the narrowest and equal to the others.
INSTANTIATE_TEST_SUITE_P(Widths, ColumnSwapTest,
                         ::testing::Values(SwapWidths{6, 6, 6}, SwapWidths{8, 4, 6},
                                           SwapWidths{4, 8, 6}, SwapWidths{8, 6, 3},
                                           SwapWidths{3, 5, 12}));

TEST_F(TableTest, EqualWidthsExchangeExactly) {
  DbfBuilder table("KOMU C 5, TRASA C 5, AUTO C 5");
  // "ab  " reads back at the field's five bytes, so the exchange keeps trailing blanks to width.
  table.record({"ab  ", "xyz", "q"});
  table.writeTo("zo.dbf");
  open();
  StoreField("AUTO", ReadName("KOMU"));
  StoreField("KOMU", ReadName("TRASA"));
  StoreField("TRASA", ReadName("AUTO"));
  StoreField("AUTO", Text(""));
  EXPECT_EQ(ReadName("KOMU").text, "xyz  ");
  EXPECT_EQ(ReadName("TRASA").text, "ab   ");
  // An empty text stored into AUTO reads back as five blanks.
  EXPECT_EQ(ReadName("AUTO").text, "     ");
}

// ---------------------------------------------------------------------------
// Reads and stores by kind

TEST_F(TableTest, EveryKindReadsAndStoresBack) {
  // Covers Character, Numeric with and without decimals, Date, Logical, 8-byte double, 4-byte
  // integer and a 3-byte binary date field.
  DbfBuilder table("C C 6, N N 7.2, I N 4, D D 8, L L 1, B 8 8, J I 4, E D 3");
  // The binary fields hold little-endian bytes: 1.5 as a double, -2 as an integer, and a 3-byte
  // date.
  table.record({"ab", "  -1.50", "  12", "20240229", "Y", std::string("\0\0\0\0\0\0\xF8\x3F", 8),
                std::string("\xFE\xFF\xFF\xFF", 4), std::string("\x52\x8A\x25", 3)});
  table.writeTo("zo.dbf");
  open();

  const Value c = ReadName("C"), n = ReadName("N"), i = ReadName("I"), d = ReadName("D"),
              l = ReadName("L"), b = ReadName("B"), j = ReadName("J"), e = ReadName("E");
  EXPECT_EQ(c.text, "ab    ");
  EXPECT_EQ(n.floating, -1.5);
  EXPECT_EQ(n.width, 4);
  EXPECT_EQ(n.decimals, 2);
  // A Numeric field without decimals reads as an Integer value, not a floating one.
  EXPECT_EQ(i.kind, ValueKind::Integer);
  EXPECT_EQ(i.integer, 12);
  EXPECT_EQ(d.date, 2460370);
  EXPECT_TRUE(l.logical);
  EXPECT_EQ(b.floating, 1.5);
  EXPECT_EQ(j.integer, -2);
  EXPECT_EQ(e.date, 0x258A52);

  // Each value goes back into its own field; only the logical's byte changes.
  for (const char* name : {"C", "N", "I", "D", "L", "B", "J", "E"}) {
    StoreField(name, ReadName(name));
  }
  ops::DBSKIP();
  // Only the logical changes its byte: 'Y' is written as 'T'.
  std::string expected = table.bytes().substr(table.recordOffset(1), table.recordLength());
  // The Logical byte follows the flag byte and the 6, 7, 4 and 8 byte fields, at offset 26.
  expected[1 + 6 + 7 + 4 + 8] = 'T';
  EXPECT_EQ(recordOnDisk(table, 1), expected);
  EXPECT_TRUE(errors().empty());
}

// The value read keeps its text after the field is overwritten.
TEST_F(TableTest, AValueReadIsACopy) {
  DbfBuilder table("KOMU C 3");
  table.record({"abc"});
  table.writeTo("zo.dbf");
  open();
  const Value before = ReadName("KOMU");
  StoreField("KOMU", Text("xyz"));
  EXPECT_EQ(before.text, "abc");
  EXPECT_EQ(ReadName("KOMU").text, "xyz");
}

// One store into field F: its bytes before, the value stored and its bytes after.
struct StoreCase {
  const char* what;
  const char* fields;
  std::string before;  // the field's bytes on disk
  Value value;
  std::string after;
};

// gtest prints a case through PrintTo, so a failing instance shows its description.
void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.what; }

class StoreTest : public TableTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoreTest, WritesTheFieldBytes) {
  const StoreCase& c = GetParam();
  DbfBuilder table(c.fields);
  // A blank flag byte, then the field's raw bytes.
  table.rawRecord(" " + c.before);
  table.writeTo("zo.dbf");
  open();
  StoreField("F", c.value);
  ops::DBSKIP();
  EXPECT_EQ(recordOnDisk(table, 1), " " + c.after);
  EXPECT_TRUE(errors().empty());
}

// Covers padding and cutting of texts, rounding and right alignment of numbers, blank dates, and
// binary integer and double fields, which take an Integer value as their own kind.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StoreTest,
    ::testing::Values(
        StoreCase{"longer character field gets blanks", "F C 6", "xxxxxx", Text("ab "),
                  "ab    "},
        StoreCase{"shorter character field cuts", "F C 2", "xx", Text("abc"), "ab"},
        StoreCase{"empty text blanks a character field", "F C 4", "xxxx", Text(""), "    "},
        StoreCase{"memo text cut to the field", "F C 10", "xxxxxxxxxx",
                  Value::Text(std::string(70000, 'm'), true), "mmmmmmmmmm"},
        StoreCase{"integer into numeric", "F N 5", "xxxxx", Value::Integer(12), "   12"},
        StoreCase{"floating rounded", "F N 5.1", "xxxxx", Value::Floating(123.456, 10, 3),
                  "123.5"},
        StoreCase{"negative integer fits", "F N 2", "xx", Value::Integer(-5), "-5"},
        StoreCase{"date", "F D 8", "xxxxxxxx", Value::Date(2451545), "20000101"},
        StoreCase{"empty date", "F D 8", "xxxxxxxx", Value::Date(0), "        "},
        StoreCase{"false", "F L 1", "x", Value::Logical(false), "F"},
        StoreCase{"integer field -2", "F I 2", "xx", Value::Integer(-2), "\xFE\xFF"},
        StoreCase{"double field", "F B 8", "xxxxxxxx", Value::Integer(-2),
                  std::string("\0\0\0\0\0\0\0\xC0", 8)}));

// Values read from a field and stored back into the same field.
struct RewriteCase {
  // A value read from F and stored straight back, with the bytes that result.
  const char* what;
  const char* fields;
  std::string before;
  std::string after;
};

void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.what; }

class RewriteTest : public TableTest, public ::testing::WithParamInterface<RewriteCase> {};

TEST_P(RewriteTest, ReadThenStoredBack) {
  const RewriteCase& c = GetParam();
  DbfBuilder table(c.fields);
  table.rawRecord(" " + c.before);
  table.writeTo("zo.dbf");
  open();
  StoreField("F", ReadName("F"));
  ops::DBSKIP();
  EXPECT_EQ(recordOnDisk(table, 1), " " + c.after);
  EXPECT_TRUE(errors().empty());
}

// A read normalises: trailing blanks and fractions in a field without decimals are dropped, an
// impossible date reads as empty, and only Y, y, T or t gives a true logical.
INSTANTIATE_TEST_SUITE_P(
    Normalised, RewriteTest,
    ::testing::Values(RewriteCase{"blank after the digits", "F N 5", "  12 ", "   12"},
                      RewriteCase{"fraction without decimals", "F N 3", "1.9", "  1"},
                      RewriteCase{"30 February", "F D 8", "20240230", "        "},
                      RewriteCase{"Y", "F L 1", "Y", "T"}, RewriteCase{"y", "F L 1", "y", "T"},
                      RewriteCase{"t", "F L 1", "t", "T"}, RewriteCase{"N", "F L 1", "N", "F"},
                      RewriteCase{"f", "F L 1", "f", "F"}, RewriteCase{"?", "F L 1", "?", "F"},
                      RewriteCase{"blank", "F L 1", " ", "F"},
                      RewriteCase{"trailing blanks", "F C 4", "a   ", "a   "}));

// ---------------------------------------------------------------------------
// Refused and too wide values

struct RefusedCase {
  // A refused store: the expected general and sub code and the field's bytes afterwards.
  const char* what;
  const char* fields;
  std::string before;
  Value value;
  uint16_t genCode, subCode;
  std::string after;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.what; }

class RefusedTest : public TableTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTest, RaisesAndGoesOnAfterDefault) {
  const RefusedCase& c = GetParam();
  DbfBuilder table(c.fields);
  // A successful store rewrites 'E' (see the flag byte tests), so an 'E' still there afterwards
  // shows no store finished.
  table.rawRecord("E" + c.before);  // the flag byte tells whether it was rewritten
  table.writeTo("zo.dbf");
  open();
  // One Default answer: the refusal is accepted and the store is not tried again.
  expectErrors({HandlerAnswer::Default()});

  StoreField("F", c.value);  // succeeds after the error: nothing more is raised

  ASSERT_EQ(errors().size(), 1u);
  const Error& e = errors()[0];
  EXPECT_EQ(e.GenCode, c.genCode);
  EXPECT_EQ(e.SubCode, c.subCode);
  EXPECT_EQ(e.SubSystem, "DBFNTX");
  EXPECT_EQ(e.Severity, 2);
  EXPECT_TRUE(e.CanDefault);
  EXPECT_FALSE(e.CanRetry);
  EXPECT_FALSE(e.CanSubstitute);
  EXPECT_EQ(e.Operation, "");
  EXPECT_EQ(e.FileName, "");
  // Code 33 is the data type error, 34 the width error.
  EXPECT_EQ(e.Description, c.genCode == 33 ? "Data type error" : "Data width error");
  // The record was marked changed before the value was looked at, so it is
  // written back as the field now stands; the flag byte is left alone.
  EXPECT_TRUE(area().cursor().recordChanged());
  ops::DBSKIP();
  EXPECT_EQ(recordOnDisk(table, 1), "E" + c.after);
}

// Wrong kinds, including an empty text and nil, leave the bytes as they were; a Numeric overflow
// fills the field with stars, while a 2-byte integer field keeps its bytes.
INSTANTIATE_TEST_SUITE_P(
    Values, RefusedTest,
    ::testing::Values(
        RefusedCase{"text into numeric", "F N 4", "  12", Text("12"), 33, 1020, "  12"},
        RefusedCase{"empty text into numeric", "F N 4", "  12", Text(""), 33, 1020, "  12"},
        RefusedCase{"empty text into date", "F D 8", "20240101", Text(""), 33, 1020,
                    "20240101"},
        RefusedCase{"empty text into logical", "F L 1", "T", Text(""), 33, 1020, "T"},
        RefusedCase{"empty text into integer", "F I 2", "ab", Text(""), 33, 1020, "ab"},
        RefusedCase{"empty text into double", "F B 8", "abcdefgh", Text(""), 33, 1020,
                    "abcdefgh"},
        RefusedCase{"number into character", "F C 3", "abc", Value::Integer(1), 33, 1020,
                    "abc"},
        RefusedCase{"date into numeric", "F N 3", "  1", Value::Date(1), 33, 1020, "  1"},
        RefusedCase{"logical into character", "F C 1", "a", Value::Logical(true), 33, 1020,
                    "a"},
        RefusedCase{"nil into logical", "F L 1", "T", Value::Nil(), 33, 1020, "T"},
        RefusedCase{"numeric overflow leaves stars", "F N 4.1", "12.5",
                    Value::Floating(123.456, 10, 3), 34, 1021, "****"},
        RefusedCase{"negative integer overflow", "F N 2", " 1", Value::Integer(-10), 34, 1021,
                    "**"},
        RefusedCase{"integer field too narrow keeps its bytes", "F I 2", "ab",
                    Value::Integer(40000), 34, 1021, "ab"}));

TEST_F(TableTest, WidthNinetyNineNeverFitsANumericField) {
  DbfBuilder table("W N 99, F N 20");
  // W holds 42 right-aligned in 99 bytes; F holds 7 in 20.
  table.rawRecord(" " + Blanks(97) + "42" + Blanks(18) + " 7");
  table.writeTo("zo.dbf");
  open();
  expectErrors({HandlerAnswer::Default()});
  // Though 42 has only two digits, storing W's value into the 20-wide F is refused as too wide.
  StoreField("F", ReadName("W"));
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0].GenCode, 34);
  EXPECT_EQ(ReadName("F").floating, 0.0);  // the stars read as 0
  ops::DBSKIP();
  // F starts after the flag byte and W's 99 bytes, at offset 100.
  EXPECT_EQ(recordOnDisk(table, 1).substr(100), std::string(20, '*'));
}

// ---------------------------------------------------------------------------
// The deletion flag and the end of file

TEST_F(TableTest, SuccessfulStoreRewritesTheFlagByte) {
  DbfBuilder table("F C 1");
  // Each record starts with a different flag byte: 'E', 'D', '*' and '?'.
  table.rawRecord("Ea").rawRecord("Da").rawRecord("*a").rawRecord("?a");
  table.writeTo("zo.dbf");
  open();
  ops::DBGOTOP();
  while (!ops::EOF_()) {
    StoreField("F", Text("b"));
    ops::DBSKIP();
  }
  // 'E' and '?' become blank and 'D' becomes '*', while '*' stays.
  EXPECT_EQ(recordOnDisk(table, 1), " b");
  EXPECT_EQ(recordOnDisk(table, 2), "*b");
  EXPECT_EQ(recordOnDisk(table, 3), "*b");
  EXPECT_EQ(recordOnDisk(table, 4), " b");
}

// The flag byte a store settled is settled again after a deletion or recall
// changed it: a record whose 'E' a store made blank keeps its mark, so its
// deletion writes 'D', which the next store makes '*'.
TEST_F(TableTest, AStoreAfterADeletionOrRecallSettlesTheFlagAgain) {
  DbfBuilder table("F C 1");
  table.rawRecord("Ea").rawRecord("Da").rawRecord(" a");
  table.writeTo("zo.dbf");
  open();
  // One entry for each of the three records, in file order.
  const bool deleteIt[] = {true, false, true};
  ops::DBGOTOP();
  for (const bool del : deleteIt) {
    StoreField("F", Text("b"));
    // Delete and Recall change the flag after the first store; the second store must settle it
    // again.
    ASSERT_TRUE(del ? area().cursor().Delete() : area().cursor().Recall());
    StoreField("F", Text("c"));
    ops::DBSKIP();
  }
  EXPECT_EQ(recordOnDisk(table, 1), "*c");
  EXPECT_EQ(recordOnDisk(table, 2), " c");
  EXPECT_EQ(recordOnDisk(table, 3), "*c");
}

TEST_F(TableTest, StoreAtEndOfFileChangesNothing) {
  DbfBuilder table("KOMU C 3, N N 3, M M 10");
  table.version(0x83).record({"abc", "  1", MemoBlock(0)});
  // A memo field whose block is 0, with an empty memo file beside the table.
  table.writeTo("zo.dbf");
  DbtBuilder().writeTo("zo.dbt");
  const std::string tableBefore = ReadFileBytes("zo.dbf");
  const std::string memoBefore = ReadFileBytes("zo.dbt");
  open();
  // Skipping past the only record reaches end of file.
  ops::DBSKIP();
  ASSERT_TRUE(ops::EOF_());

  StoreField("KOMU", Text("xyz"));
  // At end of file not even the kind is checked: a text into a Numeric field raises nothing.
  StoreField("N", Text("a text into a number: not even looked at"));
  StoreField("M", Text("memo"));
  EXPECT_FALSE(area().cursor().recordChanged());
  EXPECT_EQ(ReadName("KOMU").text, "   ");  // the blank record
  CloseAllWorkAreas();
  // Closing writes nothing back: both files match their first bytes exactly.
  EXPECT_EQ(ReadFileBytes("zo.dbf"), tableBefore);
  EXPECT_EQ(ReadFileBytes("zo.dbt"), memoBefore);
  EXPECT_TRUE(errors().empty());
}

// At end of file every kind reads as its empty value: blanks, zero, empty date and false.
TEST_F(TableTest, ReadAtEndOfFileGivesTheBlankRecord) {
  DbfBuilder table("C C 2, N N 3, D D 8, L L 1, I I 4, E D 3");
  table.record({"ab", "  1", "20240101", "T", "abcd", "abc"});
  table.writeTo("zo.dbf");
  open();
  ops::DBSKIP();
  EXPECT_EQ(ReadName("C").text, "  ");
  EXPECT_EQ(ReadName("N").integer, 0);
  EXPECT_EQ(ReadName("D").date, 0);
  EXPECT_FALSE(ReadName("L").logical);
  EXPECT_EQ(ReadName("I").integer, 0);
  EXPECT_EQ(ReadName("E").date, 0);
}

// ---------------------------------------------------------------------------
// Memo fields

TEST_F(TableTest, MemoTextsReadFromBothBlockForms) {
  DbtBuilder memo;
  // The memo file numbers blocks from 1, so the second text is block 2.
  const uint32_t first = memo.add("first text");
  const uint32_t second = memo.add(std::string(600, 's'));
  memo.writeTo("zo.dbt");
  ASSERT_EQ(second, 2u);
  DbfBuilder table("M M 10, B M 4");
  // Blanks anywhere among the digits are skipped.
  table.version(0x83)
      .rawRecord(" " + std::string(" 1 ") + Blanks(7) + MemoBlockBinary(second))
      .rawRecord(" " + std::string("  0  2") + Blanks(4) + MemoBlockBinary(0));
  table.writeTo("zo.dbf");
  open();
  const Value m = ReadName("M");
  EXPECT_EQ(m.text, "first text");
  EXPECT_TRUE(m.memo);
  EXPECT_EQ(ReadName("B").text, std::string(600, 's'));
  ops::DBSKIP();
  EXPECT_EQ(ReadName("M").text, std::string(600, 's'));
  // Block 0 reads as an empty text.
  EXPECT_EQ(ReadName("B").text, "");
  EXPECT_EQ(first, 1u);
}

TEST_F(TableTest, MemoStoresWriteTheMemoFile) {
  DbtBuilder memo;
  memo.add("old");
  memo.writeTo("zo.dbt");
  DbfBuilder table("M M 10, B M 4, C C 12");
  table.version(0x83).rawRecord("D" + MemoBlock(1) + MemoBlockBinary(1) + "a character ");
  table.writeTo("zo.dbf");
  open();

  // 700 bytes do not fit in block 1, so the text goes to block 2, which starts at byte 1024 of the
  // memo file.
  StoreField("B", Text(std::string(700, 'n')));  // too long to rewrite in place
  // A memo text stored into a Character field is padded to its 12 bytes like any text.
  StoreField("C", ReadName("M"));                // a memo text into a character field
  // An empty text leaves M's block number blank and its old block untouched.
  StoreField("M", Text(""));
  ops::DBSKIP();

  // The 'D' flag became '*' when the first store settled it.
  EXPECT_EQ(recordOnDisk(table, 1), "*" + Blanks(10) + MemoBlockBinary(2) + "old" + Blanks(9));
  const std::string dbt = ReadFileBytes("zo.dbt");
  EXPECT_EQ(dbt.substr(1024, 700), std::string(700, 'n'));
  EXPECT_EQ(dbt.substr(512, 3), "old");
  EXPECT_TRUE(errors().empty());
}

TEST_F(TableTest, EmptyTextIntoBinaryMemoGivesZeroBytes) {
  DbtBuilder memo;
  memo.add("old");
  memo.writeTo("zo.dbt");
  DbfBuilder table("B M 4");
  table.version(0x83).rawRecord(" " + MemoBlockBinary(1));
  table.writeTo("zo.dbf");
  open();
  StoreField("B", Text(""));
  ops::DBSKIP();
  // In a binary memo field an empty text leaves four zero bytes rather than blanks.
  EXPECT_EQ(recordOnDisk(table, 1), " " + std::string(4, '\0'));
}

TEST_F(TableTest, NonTextIntoMemoCannotGetPastTheHandler) {
  DbtBuilder().writeTo("zo.dbt");
  DbfBuilder table("M M 10");
  table.version(0x83).record({MemoBlock(0)});
  table.writeTo("zo.dbf");
  open();
  // Data type error, accepted; "Variable does not exist", retried; the
  // refused store again; then the user quits.
  expectErrors({HandlerAnswer::Default(), HandlerAnswer::Retry(), HandlerAnswer::Default(),
                HandlerAnswer::Quit()});
  EXPECT_THROW(StoreField("M", Value::Integer(5)), QuitUnwind);

  ASSERT_EQ(errors().size(), 4u);
  EXPECT_EQ(errors()[0].GenCode, 33);
  EXPECT_EQ(errors()[0].SubCode, 1020);
  EXPECT_EQ(errors()[0].SubSystem, "DBFNTX");
  EXPECT_EQ(errors()[1].GenCode, 14);
  EXPECT_EQ(errors()[1].Operation, "M");
  EXPECT_EQ(errors()[1].Tries, 0);
  EXPECT_EQ(errors()[2].GenCode, 33);
  EXPECT_EQ(errors()[3].GenCode, 14);
  // Tries counts retries of the same store, not errors raised.
  EXPECT_EQ(errors()[3].Tries, 1);  // the same record, retried once
  // The memo store refuses the value before it loads or marks the record.
  EXPECT_FALSE(area().cursor().recordChanged());
}

// ---------------------------------------------------------------------------
// Names that are not there

void ExpectNoVariable(const Error& e, const std::string& name, uint16_t tries) {
  // A missing name raises a BASE error that only a retry answers; Tries says how often this one
  // was retried.
  EXPECT_EQ(e.SubSystem, "BASE");
  EXPECT_EQ(e.GenCode, 14);
  EXPECT_EQ(e.SubCode, 1003);
  EXPECT_EQ(e.Description, "Variable does not exist");
  EXPECT_EQ(e.Operation, name);
  EXPECT_EQ(e.Severity, 2);
  EXPECT_TRUE(e.CanRetry);
  EXPECT_FALSE(e.CanDefault);
  EXPECT_FALSE(e.CanSubstitute);
  EXPECT_EQ(e.Tries, tries);
}

TEST_F(TableTest, MissingFieldIsLookedUpAgainOnRetry) {
  DbfBuilder("KOMU C 3, AUTO C 3").record({"abc", "def"}).writeTo("zo.dbf");
  DbfBuilder("TRASA C 4").record({"here"}).writeTo("other.dbf");
  open();
  ProcFrame main("MAIN", "VESKARO");
  // The current procedure, module and line are copied into the error.
  Procs().setLine(16);
  // The second retry finds the field: the answer opened a table that has it.
  expectErrors({HandlerAnswer::Retry(), HandlerAnswer::Run([this](const Error&) {
                  // The answer opens the other table before the retry, so the field is found
                  // there.
                  open("other");
                  return std::optional<Value>(Value::Logical(true));
                })});

  EXPECT_EQ(ReadName("TRASA").text, "here");

  ASSERT_EQ(errors().size(), 2u);
  ExpectNoVariable(errors()[0], "TRASA", 0);
  ExpectNoVariable(errors()[1], "TRASA", 1);
  EXPECT_EQ(errors()[0].ProcName, "MAIN");
  EXPECT_EQ(errors()[0].ProcLine, 16);
  EXPECT_EQ(errors()[0].ModuleName, "VESKARO");
}

TEST_F(TableTest, MissingFieldStoreRaisesUntilTheUserQuits) {
  DbfBuilder("KOMU C 3").record({"abc"}).writeTo("zo.dbf");
  open();
  // Two retries find nothing, then the quit ends the store; Tries rises 0, 1, 2.
  expectErrors({HandlerAnswer::Retry(), HandlerAnswer::Retry(), HandlerAnswer::Quit()});
  EXPECT_THROW(StoreField("TRASA", Text("x")), QuitUnwind);
  ASSERT_EQ(errors().size(), 3u);
  for (uint16_t i = 0; i < 3; ++i) ExpectNoVariable(errors()[i], "TRASA", i);
}

TEST_F(TableTest, NoTableMeansNoField) {
  expectErrors({HandlerAnswer::Quit()});
  // With no table open the name is not found, as for a missing field.
  EXPECT_THROW(ReadName("KOMU"), QuitUnwind);
  ASSERT_EQ(errors().size(), 1u);
  ExpectNoVariable(errors()[0], "KOMU", 0);
}

TEST_F(TableTest, FieldNamesMatchExactly) {
  DbfBuilder("KOMU C 3").record({"abc"}).writeTo("zo.dbf");
  open();
  expectErrors({HandlerAnswer::Quit()});
  // "komu" does not match KOMU: names compare byte for byte.
  EXPECT_THROW(ReadName("komu"), QuitUnwind);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0].Operation, "komu");
}

// A name kept from record to record finds its field again whenever the tables
// or the current work area change under it.
TEST_F(TableTest, ARememberedNameFollowsTablesAndWorkAreas) {
  DbfBuilder("A C 2, V C 3").record({"a1", "one"}).writeTo("zo.dbf");
  DbfBuilder("V C 3, B C 2").record({"two", "b2"}).writeTo("other.dbf");
  // The same FieldName is kept across every change below.
  FieldName v("V");
  Value value;
  open();
  ReadName(v, value);
  EXPECT_EQ(value.text, "one");
  // Opening another table in the same area makes the name find that table's V.
  open("other");  // in the same area, after closing zo
  ReadName(v, value);
  EXPECT_EQ(value.text, "two");
  StoreField(v, Text("new"));

  // Area 2 has no table, so the remembered V is not found there.
  SelectArea(2);  // free: no table, no field
  expectErrors({HandlerAnswer::Quit()});
  EXPECT_THROW(ReadName(v, value), QuitUnwind);
  // Clears the state the quit left before the next call.
  TheRunState().reset();
  SelectArea(1);
  // Back in area 1 the name finds V again and reads the stored "new".
  ReadName(v, value);
  EXPECT_EQ(value.text, "new");

  CloseAllWorkAreas();
  expectErrors({HandlerAnswer::Quit()});
  EXPECT_THROW(StoreField(v, Text("x")), QuitUnwind);
  ASSERT_EQ(errors().size(), 1u);
  ExpectNoVariable(errors()[0], "V", 0);
}

// A remembered name that finds no field looks again at every use, with
// nothing changed in between: each read and store raises, none takes the
// field it did not find for one it found.
TEST_F(TableTest, ARememberedNameWithoutAFieldRaisesAtEveryUse) {
  DbfBuilder("KOMU C 3").record({"abc"}).writeTo("zo.dbf");
  open();
  FieldName trasa("TRASA");
  Value value;
  expectErrors({HandlerAnswer::Quit(), HandlerAnswer::Quit(), HandlerAnswer::Quit(),
                HandlerAnswer::Quit()});
  // Each use looks again and raises again; none is taken for a found field, so every error has
  // Tries 0.
  for (int use = 0; use < 2; ++use) {
    EXPECT_THROW(ReadName(trasa, value), QuitUnwind);
    TheRunState().reset();
    EXPECT_THROW(StoreField(trasa, Text("x")), QuitUnwind);
    TheRunState().reset();
  }
  ASSERT_EQ(errors().size(), 4u);
  for (const Error& error : errors()) ExpectNoVariable(error, "TRASA", 0);
  // The failing lookups leave the table's own fields readable.
  EXPECT_EQ(ReadName("KOMU").text, "abc");
}

// ---------------------------------------------------------------------------
// Failures of the record underneath

TEST_F(TableTest, ReadOnlyTableRefusesTheStore) {
  DbfBuilder table("KOMU C 3");
  table.record({"abc"});
  table.writeTo("zo.dbf");
  // The table is opened read only, so marking the record changed fails.
  open("zo", /*readOnly=*/true);
  expectErrors({HandlerAnswer::Quit()});
  // "Write not allowed" allows no answer but the end of the process.
  EXPECT_THROW(StoreField("KOMU", Text("xyz")), QuitUnwind);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0].GenCode, 39);
  EXPECT_EQ(errors()[0].SubCode, 1025);
  EXPECT_FALSE(errors()[0].CanRetry);
  EXPECT_FALSE(errors()[0].CanDefault);
  // The refused store leaves the field as it was.
  EXPECT_EQ(ReadName("KOMU").text, "abc");
}

TEST_F(TableTest, UnreadableRecordStopsTheRead) {
  DbfBuilder table("KOMU C 3");
  table.record({"abc"}).record({"def"});
  table.writeTo("zo.dbf");
  open();
  // The second record becomes current before the file is cut.
  ASSERT_TRUE(area().cursor().GotoRecord(2));
  // The table loses its second record behind the work area's back.
  WriteFileBytes("zo.dbf", ReadFileBytes("zo.dbf").substr(0, table.recordOffset(2) + 1));
  // "Read error" allows no answer but the end of the process.
  expectErrors({HandlerAnswer::Quit()});
  // Loading the record fails, so the read raises "Read error" with code 23.
  EXPECT_THROW(ReadName("KOMU"), QuitUnwind);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0].GenCode, 23);
  EXPECT_EQ(errors()[0].SubCode, 1010);
}

}  // namespace
}  // namespace vk
