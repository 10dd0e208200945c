// The code pages veskaro-show reads a table's texts in, and the language
// driver (header byte 29) by which most writers of the format name the one
// they used. A table without a known driver is read as code page 437. UTF-8,
// which no language driver names, is known by its Windows number 65001.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vk::show {

inline constexpr int kDefaultCodePage = 437;
inline constexpr int kUtf8CodePage = 65001;

// "437, 850, ..." for usage texts and messages.
std::string_view KnownCodePages();

bool IsKnownCodePage(int codePage);

// A known code page as a user or another program names it: "1250", "CP1252",
// "ANSI 1251", "Windows-1250", "IBM850", "UTF-8", in any letter case and with
// blanks around it.
std::optional<int> ParseCodePage(std::string_view name);

// "UTF-8", or the number.
std::string CodePageName(int codePage);

// The code page a language driver names, if it is one of the known ones.
std::optional<int> CodePageOfDriver(uint8_t languageDriver);

// Which code page the listing uses and why, as the structure listing says it.
struct CodePageChoice {
  int codePage = kDefaultCodePage;
  std::string reason;  // "language driver 0x64", "--codepage", ...
};

// What a code page file (.cpg) beside the table says: its name and its text.
struct CodePageFile {
  std::string name;
  std::string text;
};

// `asked` is --codepage when given (a known code page); it wins over a code
// page file, which wins over the driver.
CodePageChoice ChooseCodePage(std::optional<int> asked, const std::optional<CodePageFile>& file,
                              uint8_t languageDriver);

// How many characters the bytes show as, and the longest start of them that
// shows as at most `count` characters: in UTF-8 a character may take several
// bytes, in the other code pages one.
std::size_t ShownLength(int codePage, std::string_view bytes);
std::string_view ShownPrefix(int codePage, std::string_view bytes, std::size_t count);

// The UTF-8 form of bytes of a known code page. Bytes below 0x80 are ASCII,
// with the control bytes shown as the graphic characters of code page 437 so
// that no text can move the cursor; a byte the code page leaves undefined
// shows as U+FFFD. In UTF-8 a byte that starts no well-formed character, and
// a control character of the upper range, shows as U+FFFD.
std::string CodePageToUtf8(int codePage, std::string_view bytes);

}  // namespace vk::show
