/*
 * Builds the text veskaro-show prints. StructureText lays out the header facts as label and value
 * lines, then a field list. RecordTable fixes each column's width and alignment once, in its
 * constructor, so that Heading and every Row line up. Each line is padded, stripped of trailing
 * blanks and only then passed through CodePageToUtf8, so columns are measured in the table's code
 * page before conversion. The members widths_ and right_ run in parallel: the number column, the
 * deletion column, then one entry per field.
 */
#include "show/table_listing.h"

#include <algorithm>
#include <cstdio>

#include "show/cell_text.h"

namespace vk::show {
namespace {

// Two blanks separate every pair of columns, both in the field list and in the record listing.
constexpr std::string_view kGap = "  ";
constexpr std::string_view kNumberHeading = "Rec";
constexpr std::string_view kDeletedHeading = "Del";
// The Del column is at least three wide, the width of its heading, so this mark is padded on the
// right. On a row whose later cells are empty, that padding is trimmed away.
constexpr std::string_view kDeletedMark = " *";

// Padded to `width` characters as the text shows in `codePage`.
std::string Padded(std::string_view text, std::size_t width, bool right,
                   int codePage = kDefaultCodePage) {
  // Text already at or beyond the width gets no fill and is never cut, so a long value pushes the
  // columns after it to the right.
  const std::size_t shown = ShownLength(codePage, text);
  const std::string fill(width > shown ? width - shown : 0, ' ');
  return right ? fill + std::string(text) : std::string(text) + fill;
}

std::string WithoutTrailingBlanks(std::string line) {
  // When the line is all blanks, find_last_not_of gives npos and npos + 1 wraps to 0, so the whole
  // line is erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::string Hex(uint8_t byte) {
  char text[8];
  // Always two uppercase hex digits, so 0x03 prints as "0x03".
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

std::string DateText(const TableFacts::Date& date) {
  char text[32];
  // Zero-padded year, month and day: {2024, 3, 5} gives "2024-03-05".
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::string Fact(std::string_view label, const std::string& value) {
  // The label is left-aligned in 15 columns, so "Table" gets ten blanks and every value starts in
  // the same column.
  return Padded(label, 15, false) + value + "\n";
}

// One line of the field list: number, name, kind, length and decimals.
std::string FieldLine(std::string_view number, std::string_view name, std::string_view kind,
                      std::string_view length, std::string_view decimals, int codePage) {
  // Only the name is padded in the table's code page and then converted, so a name byte that
  // becomes several UTF-8 bytes still counts as one column. The other parts use the default code
  // page.
  return WithoutTrailingBlanks(Padded(number, 5, true) + std::string(kGap) +
                               CodePageToUtf8(codePage, Padded(name, 10, false, codePage)) +
                               std::string(kGap) +
                               Padded(kind, 9, false) + Padded(length, 8, true) +
                               Padded(decimals, 10, true)) +
         "\n";
}

}  // namespace

std::string StructureText(const TableFacts& facts) {
  std::string text = Fact("Table", facts.tableFile);
  if (!facts.memoFile.empty()) text += Fact("Memo file", facts.memoFile);
  text += Fact("Version byte", Hex(facts.version));
  text += Fact("Last update", facts.lastUpdate ? DateText(*facts.lastUpdate) : "unknown");
  std::string count = std::to_string(facts.recordCount);
  // The header's count is added only when it was read and differs from the work area's count,
  // giving text such as "12 (the header says 10)".
  if (facts.storedRecordCount && *facts.storedRecordCount != facts.recordCount) {
    count += " (the header says " + std::to_string(*facts.storedRecordCount) + ")";
  }
  text += Fact("Records", count);
  text += Fact("Header length", std::to_string(facts.headerLength));
  text += Fact("Record length", std::to_string(facts.recordLength));
  text += Fact("Code page",
               CodePageName(facts.codePage.codePage) + " (" + facts.codePage.reason + ")");
  const int codePage = facts.codePage.codePage;
  // The heading goes through the same FieldLine as the fields, so its words line up over their
  // columns.
  text += "\n" + FieldLine("Field", "Name", "Kind", "Length", "Decimals", codePage);
  for (std::size_t i = 0; i < facts.fields.size(); ++i) {
    const FieldDesc& field = facts.fields[i];
    text += FieldLine(std::to_string(i + 1), field.name, KindName(field.kind),
                      std::to_string(field.length), std::to_string(field.decimals), codePage);
  }
  return text;
}

RecordTable::RecordTable(std::vector<FieldDesc> columns, uint32_t lastRecord, int codePage)
    : columns_(std::move(columns)), codePage_(codePage) {
  // The number column takes the larger of the width of "Rec" and the digit count of the highest
  // record number: 12 gives 3, and 123456 gives 6.
  widths_.push_back(std::max(kNumberHeading.size(), std::to_string(lastRecord).size()));
  right_.push_back(true);
  widths_.push_back(kDeletedHeading.size());
  right_.push_back(false);
  for (const FieldDesc& field : columns_) {
    // A field column takes whichever is wider, its value width or its name.
    widths_.push_back(std::max(ValueWidth(field), field.name.size()));
    right_.push_back(AlignsRight(field));
  }
}

std::string RecordTable::Line(const std::vector<std::string>& texts) const {
  std::string line;
  // texts is used to index widths_ and right_, so it may hold no more entries than there are
  // columns.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) line += kGap;
    line += Padded(texts[i], widths_[i], right_[i], codePage_);
  }
  return CodePageToUtf8(codePage_, WithoutTrailingBlanks(std::move(line))) + "\n";
}

std::string RecordTable::Heading() const {
  std::vector<std::string> names = {std::string(kNumberHeading), std::string(kDeletedHeading)};
  for (const FieldDesc& field : columns_) names.push_back(field.name);
  std::vector<std::string> rules;
  // Each rule has as many dashes as its column is wide.
  for (const std::size_t width : widths_) rules.emplace_back(width, '-');
  return Line(names) + Line(rules);
}

std::string RecordTable::Row(uint32_t recordNumber, bool deleted,
                             const std::vector<std::string>& cells) const {
  // A live record gets an empty Del cell, which pads to three blanks.
  std::vector<std::string> texts = {std::to_string(recordNumber),
                                    deleted ? std::string(kDeletedMark) : std::string()};
  texts.insert(texts.end(), cells.begin(), cells.end());
  return Line(texts);
}

}  // namespace vk::show
