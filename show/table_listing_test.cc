/*
 * Checks the printed text byte for byte. It covers StructureText with a full set of facts, and
 * with a differing count, no date and no memo. It also covers RecordTable's widths, alignment,
 * trimming and code-page conversion. The expected strings work the layout rules through, so a
 * changed width or gap shows here.
 */
#include "show/table_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vk::show {
namespace {

// Sets name, kind, length and decimals; every other member keeps the FieldDesc default.
FieldDesc Field(std::string name, FieldKind kind, uint16_t length, uint16_t decimals = 0) {
  FieldDesc field;
  field.name = std::move(name);
  field.kind = kind;
  field.length = length;
  field.decimals = decimals;
  return field;
}

TEST(StructureText, HeaderFactsThenOneLinePerField) {
  TableFacts facts;
  facts.tableFile = "data/zo.dbf";
  facts.memoFile = "data/zo.dbt";
  facts.version = 0x83;
  facts.lastUpdate = TableFacts::Date{2024, 3, 5};
  facts.recordCount = 4;
  facts.storedRecordCount = 4;
  facts.headerLength = 225;
  facts.recordLength = 104;
  facts.fields = {Field("KOMU", FieldKind::Character, 20), Field("KM", FieldKind::Numeric, 7, 1),
                  Field("POZNAMKA", FieldKind::Memo, 10), Field("\x9F" "as", FieldKind::Date, 8)};
  facts.codePage = {852, "language driver 0x64"};
  EXPECT_EQ(StructureText(facts),
            "Table          data/zo.dbf\n"
            "Memo file      data/zo.dbt\n"
            "Version byte   0x83\n"
            "Last update    2024-03-05\n"
            "Records        4\n"
            "Header length  225\n"
            "Record length  104\n"
            "Code page      852 (language driver 0x64)\n"
            "\n"
            "Field  Name        Kind       Length  Decimals\n"
            "    1  KOMU        Character      20         0\n"
            "    2  KM          Numeric         7         1\n"
            "    3  POZNAMKA    Memo           10         0\n"
            "    4  \xC4\x8D" "as         Date            8         0\n");
}

TEST(StructureText, CountsThatDisagreeAndAHeaderNotReadAgain) {
  TableFacts facts;
  facts.tableFile = "zo.dbf";
  facts.version = 0x03;
  facts.recordCount = 12;
  // storedRecordCount differs from recordCount, and lastUpdate and memoFile stay unset, so all
  // three optional parts of the text are checked at once.
  facts.storedRecordCount = 10;
  facts.fields = {Field("A", FieldKind::Logical, 1)};
  const std::string text = StructureText(facts);
  EXPECT_NE(text.find("Records        12 (the header says 10)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Last update    unknown\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Memo file"), std::string::npos) << text;
}

TEST(RecordTable, AlignedColumnsWithDeletionMarks) {
  const RecordTable table(
      {Field("KOMU", FieldKind::Character, 8), Field("KM", FieldKind::Numeric, 5, 1),
       Field("ACTIVE", FieldKind::Logical, 1), Field("NOTE", FieldKind::Memo, 10)},
      12, 437);
  // Rec stays three wide because "12" is shorter than the heading. KOMU is 8 wide from its length,
  // ACTIVE is 6 from its name, and NOTE shows 30 dashes from its value width rather than its
  // length of 10.
  EXPECT_EQ(table.Heading(),
            "Rec  Del  KOMU         KM  ACTIVE  NOTE\n"
            "---  ---  --------  -----  ------  ------------------------------\n");
  // Traced: "  3", a gap, three blanks for Del, a gap, "Ann" padded to 8, a gap, then "20.5"
  // right-aligned in 5 with one blank before it.
  EXPECT_EQ(table.Row(3, false, {"Ann", "20.5", "T", "a note"}),
            "  3       Ann        20.5  T       a note\n");
  // A deleted row with empty cells keeps only the number and the mark; everything after " *" is
  // trailing blanks and is trimmed.
  EXPECT_EQ(table.Row(12, true, {"", "", "", ""}), " 12   *\n");
}

TEST(RecordTable, NumberColumnGrowsWithTheLastRecord) {
  const RecordTable table({Field("A", FieldKind::Character, 1)}, 123456, 437);
  // 123456 has six digits, so "Rec" and the 7 below it are right-aligned in six columns.
  EXPECT_EQ(table.Heading(), "   Rec  Del  A\n------  ---  -\n");
  EXPECT_EQ(table.Row(7, false, {"x"}), "     7       x\n");
}

TEST(RecordTable, CodePageBytesReachTheTerminalAsUtf8) {
  struct Case {
    int codePage;
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      // 0x82 is e with acute; 0x01 and 0x0A are control bytes that show as graphic characters.
      {437, "\x82\x01\x0A", "\xC3\xA9\xE2\x98\xBA\xE2\x97\x99"},
      {852, "\x82\xFD\x0A", "\xC3\xA9\xC5\x99\xE2\x97\x99"},  // e acute, r caron
      {1252, "\xE9\x80\x81", "\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBD"},  // 0x81: none
  };
  for (const Case& c : cases) {
    const RecordTable table({Field("N", FieldKind::Character, 4)}, 1, c.codePage);
    // Each row is "  1", a gap, an empty Del column and a gap before the converted cell. The one
    // blank that pads the four-wide N column is trimmed from the end.
    EXPECT_EQ(table.Row(1, false, {c.bytes}), "  1       " + c.shown + "\n") << c.codePage;
  }
}

}  // namespace
}  // namespace vk::show
