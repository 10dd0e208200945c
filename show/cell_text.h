// What one field of one record looks like in the listing. Texts stay in the
// table's code page bytes, one byte per column, so that widths and cuts count
// columns; the listing turns them into the terminal's characters at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "table/field_desc.h"

namespace vk::show {

// The widest a text or memo column gets; longer texts are cut with "...".
inline constexpr std::size_t kTextColumnLimit = 30;

// The field kind as the structure listing names it ("Character", "Numeric", ...).
std::string_view KindName(FieldKind kind);

// Columns a value of the field takes (the field's name not counted).
std::size_t ValueWidth(const FieldDesc& field);

// Numbers sit on the right of their column, everything else on the left.
bool AlignsRight(const FieldDesc& field);

// The cell for the field's bytes in the record; a Memo field shows `memoText`
// (the text its block number points to) on one line. Character, Numeric,
// Date and Logical fields show their bytes as stored; Integer and Double
// fields and 3-byte dates, which are binary, show their value. The result is
// at most ValueWidth(field) columns wide in `codePage` and carries no
// trailing blanks.
std::string CellText(const FieldDesc& field, const uint8_t* bytes, std::string_view memoText,
                     int codePage);

// A memo text on one line: each line break (CR LF, LF, CR, and the soft
// break 0x8D LF of memo editors) and each tab becomes one blank.
std::string OneLine(std::string_view text);

// The text cut to `width` columns of `codePage`: when it is longer, its first
// width - 3 columns and "...". Trailing blanks are dropped first; a character
// is never cut in two.
std::string FitText(std::string_view text, std::size_t width, int codePage);

}  // namespace vk::show
