/*
 * Decides whether a command-line word may stand beside a run and, if not, words the refusal.
 * RefuseTableArgument accepts the current directory's own table and lets through any word with no
 * separator, no table extension and no existing directory behind it. Every other word goes to
 * Refusal, which picks its advice from GivenPath's split of the argument into directory and name.
 * GivenPath keeps views into the argument, so the argument must outlive it.
 */
#include "app/table_argument.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "fs/file_access.h"
#include "platform/file_system.h"

namespace vk {
namespace {

constexpr std::string_view kTable = "zo.dbf";
constexpr std::string_view kMemo = "zo.dbt";

bool EndsInTableExtension(std::string_view argument) {
  // Too short to hold ".dbf" itself, so no extension fits; "" and "zo" end here.
  if (argument.size() < 4) return false;
  const std::string_view extension = argument.substr(argument.size() - 4);
  // The extension compares in any case on every system, so "cars.DBF" counts even where file names
  // tell case apart.
  return SameAsciiLetters(extension, ".dbf") || SameAsciiLetters(extension, ".dbt");
}

// A pattern names no one directory, though the search would match it.
bool NamesADirectory(std::string_view argument) {
  return argument.find_first_of("*?") == argument.npos && DirectoryExists(argument);
}

// The argument as a path on this system: taken apart at its last separator,
// with the leading "./" that only say "here" left out.
class GivenPath {
 public:
  explicit GivenPath(std::string_view argument) : rules_(platform::NativeNameRules()) {
    // Trace ".//./zo.dbf": the '.' goes, then both slashes, which leaves "./zo.dbf", and the next
    // round leaves "zo.dbf". "../x" stays as it is, since its second byte is no separator.
    while (argument.size() >= 2 && argument[0] == '.' && separator(argument[1])) {
      argument.remove_prefix(1);
      while (!argument.empty() && separator(argument.front())) argument.remove_prefix(1);
    }
    const size_t last = argument.find_last_of(rules_.separators);
    if (last != argument.npos) {
      // The separator is kept for trimmed, so "/zo.dbf" gives the directory "/" rather than an
      // empty one, which here() would read as the current directory.
      directory_ = trimmed(argument.substr(0, last + 1));
      argument.remove_prefix(last + 1);
    }
    name_ = argument;
  }

  bool separator(char c) const { return rules_.separators.find(c) != std::string_view::npos; }
  // The file the system would open under the name.
  bool named(std::string_view wanted) const {
    return rules_.caseBlind ? SameAsciiLetters(name_, wanted) : name_ == wanted;
  }
  // Without separators at its end, but "/" for the root; empty when none.
  std::string_view directory() const { return directory_; }
  std::string_view name() const { return name_; }
  bool here() const { return directory_.empty() || directory_ == "."; }

 private:
  std::string_view trimmed(std::string_view path) const {
    size_t end = path.size();
    while (end > 1 && separator(path[end - 1])) --end;
    return path.substr(0, end);
  }

  platform::NameRules rules_;
  std::string_view directory_;
  std::string_view name_;
};

constexpr std::string_view kWorksHere = "veskaro: works on zo.dbf in the current directory";

std::string Refusal(std::string_view argument, const GivenPath& path, bool directory) {
  const std::string shown(argument);
  const std::string works(kWorksHere);
  if (directory || path.name().empty()) {
    const std::string place(path.name().empty() ? path.directory() : shown);
    // An empty place comes from "./", whose prefix stripping leaves nothing. Either it or "."
    // means the current directory, so the only advice is to drop the argument.
    if (place.empty() || place == ".") return works + "; run veskaro without " + shown;
    return works + "; to use the table in " + place + ", run veskaro in " + place;
  }
  const bool ownName = path.named(kTable) || path.named(kMemo);
  if (!ownName && !EndsInTableExtension(argument)) return works + " and takes no path: " + shown;
  if (path.here()) {
    if (ownName) return works + "; run veskaro without " + shown;
    return works + "; to use " + shown + ", name it zo.dbf";
  }
  const std::string place(path.directory());
  if (ownName) return works + "; to use " + shown + ", run veskaro in " + place;
  return works + "; to use " + shown + ", name it zo.dbf and run veskaro in " + place;
}

bool HasSeparator(std::string_view argument) {
  return argument.find_first_of(platform::NativeNameRules().separators) != argument.npos;
}

}  // namespace

std::optional<std::string> RefuseTableArgument(std::string_view argument) {
  const GivenPath path(argument);
  // On a case-blind system "ZO.DBF" also passes here, because named compares the way that system
  // would open the file.
  if (path.here() && path.named(kTable)) return std::nullopt;
  const bool directory = NamesADirectory(argument);
  if (!HasSeparator(argument) && !EndsInTableExtension(argument) && !directory) {
    return std::nullopt;
  }
  return Refusal(argument, path, directory);
}

}  // namespace vk
