// The files that lie beside a table under its name with another extension:
// its memo file and its code page file. Programs on systems whose names keep
// their letter case write them in either case (ZO.DBF with ZO.DBT, zo.dbf
// with zo.CPG), and a viewer finds them as a user expects.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vk::show {

// The table file as opened: `.dbf` is added to a name without an extension.
std::string TableFileName(std::string_view table);

// The extension (such as ".dbt") as spelt by a file beside the table that has
// it in some letter case: the spelling asked for when that file exists, else
// the first other spelling in name order; none when no such file exists.
std::optional<std::string> ExtensionBeside(std::string_view tableFile, std::string_view extension);

// The name of the file beside the table with that extension, as found.
std::string NameBeside(std::string_view tableFile, std::string_view extension);

}  // namespace vk::show
