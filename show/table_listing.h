// The text veskaro-show prints: the structure of a table, then its records as
// an aligned table with one column per field. Pure functions of what was read;
// the bytes of names and cells are turned from the table's code page into
// UTF-8 here, after widths were counted in bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "show/code_pages.h"
#include "table/field_desc.h"

namespace vk::show {

struct TableFacts {
  std::string tableFile;
  std::string memoFile;  // empty when the table has none
  uint8_t version = 0;
  struct Date {
    int year = 1900;
    int month = 0;
    int day = 0;
  };
  std::optional<Date> lastUpdate;             // none when the header could not be read again
  uint32_t recordCount = 0;                   // from the file size, as the engine counts
  std::optional<uint32_t> storedRecordCount;  // the header's count, when it differs
  uint16_t headerLength = 0;
  uint16_t recordLength = 0;
  std::vector<FieldDesc> fields;
  uint8_t languageDriver = 0;  // header byte 29, 0 when none or unread
  CodePageChoice codePage;     // what names and texts are read in
};

// The facts of the header and one line per field, each line ending in "\n".
std::string StructureText(const TableFacts& facts);

// The record listing of some fields: a line of column names, a rule, then one
// line per record. Lines carry no trailing blanks.
class RecordTable {
 public:
  // `lastRecord` is the highest record number the listing can show; it sets
  // the width of the number column. Texts are read in `codePage`.
  RecordTable(std::vector<FieldDesc> columns, uint32_t lastRecord, int codePage);

  std::string Heading() const;
  // `cells` holds one CellText per column, in column order.
  std::string Row(uint32_t recordNumber, bool deleted, const std::vector<std::string>& cells) const;

 private:
  std::string Line(const std::vector<std::string>& texts) const;

  std::vector<FieldDesc> columns_;
  int codePage_;
  std::vector<std::size_t> widths_;  // the number column, the deletion mark, then the fields
  std::vector<bool> right_;
};

}  // namespace vk::show
