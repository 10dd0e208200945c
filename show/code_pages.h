// The code pages veskaro-show reads a table's texts in, and the language
// driver (header byte 29) by which most writers of the format name the one
// they used. A table without a known driver is read as code page 437.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vk::show {

inline constexpr int kDefaultCodePage = 437;

// "437, 850, ..." for usage texts and messages.
std::string_view KnownCodePages();

bool IsKnownCodePage(int codePage);

// The code page a language driver names, if it is one of the known ones.
std::optional<int> CodePageOfDriver(uint8_t languageDriver);

// Which code page the listing uses and why, as the structure listing says it.
struct CodePageChoice {
  int codePage = kDefaultCodePage;
  std::string reason;  // "language driver 0x64", "--codepage", ...
};

// `asked` is --codepage when given (a known code page); it wins over the driver.
CodePageChoice ChooseCodePage(std::optional<int> asked, uint8_t languageDriver);

// The UTF-8 form of bytes of a known code page. Bytes below 0x80 are ASCII,
// with the control bytes shown as the graphic characters of code page 437 so
// that no text can move the cursor; a byte the code page leaves undefined
// shows as U+FFFD.
std::string CodePageToUtf8(int codePage, std::string_view bytes);

}  // namespace vk::show
