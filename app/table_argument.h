// veskaro works on zo.dbf in the current directory and nowhere else, so an
// argument that names another table or a directory (`veskaro ../B/zo.dbf`,
// typed by someone who meant B's table) would have the wrong table changed.
// Such an argument is refused before anything is opened. An argument names
// a table or a directory when it holds a path separator, ends in .dbf or
// .dbt in any case, or names an existing directory; the current directory's
// own zo.dbf (`zo.dbf`, `./zo.dbf`) is not refused, and neither is any other
// word, which the run ignores.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vk {

// The line that refuses the argument (without its line end), telling where
// to run veskaro instead; none when the run may go on.
std::optional<std::string> RefuseTableArgument(std::string_view argument);

}  // namespace vk
