/*
 * Turns veskaro-show's arguments into ShowOptions or a problem text. ParseShowOptions walks them
 * once and splits each long option into a name and a value. The value comes after '=' or, for the
 * names TakesValue lists, from the next argument. It passes both to ApplyOption, which checks the
 * value and sets the option; the first problem ends the walk. A later option overrides an earlier
 * one, and the range check waits until every argument is seen.
 */
#include "show/show_options.h"

#include <limits>

#include "base/ascii_case.h"
#include "show/code_pages.h"

namespace vk::show {
namespace {

constexpr std::string_view kRangeDash = "-";

// Only 1 to 10 decimal digits are accepted, so the 64-bit sum cannot overflow; zero and anything
// above 4294967295 are then refused, e.g. "4294967296" has ten digits but exceeds the limit.
std::optional<uint32_t> RecordNumber(std::string_view text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  if (number == 0 || number > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  return static_cast<uint32_t>(number);
}

// Strips blanks and tabs from both ends; all-blank text gives an empty string, which --fields
// reports as a missing name.
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// One option with its value; returns the problem, empty when it is fine.
std::string ApplyOption(std::string_view name, std::string_view value, ShowOptions& options) {
  // A lambda so that the message names whichever of --from and --to was given.
  const auto badNumber = [&] {
    return "--" + std::string(name) + " needs a record number (1 or more), not \"" +
           std::string(value) + "\"";
  };
  if (name == "from" || name == "to") {
    const std::optional<uint32_t> number = RecordNumber(value);
    if (!number) return badNumber();
    if (name == "from") {
      options.firstRecord = *number;
    } else {
      options.lastRecord = *number;
    }
    return {};
  }
  if (name == "records") {
    // "N-M", "N-", "-M", or a single record "N".
    const auto dash = value.find(kRangeDash);
    // Without a dash both halves are the whole value, so "7" means 7 to 7; only the first dash
    // splits, so "2-3-4" fails on "3-4".
    const std::string_view first = dash == std::string_view::npos ? value : value.substr(0, dash);
    const std::string_view last = dash == std::string_view::npos ? value : value.substr(dash + 1);
    // An empty start means record 1 and an empty end means no last record: "3-" gives 3 to the
    // end, "-4" gives 1 to 4.
    const std::optional<uint32_t> from =
        first.empty() ? std::optional<uint32_t>(1) : RecordNumber(first);
    const std::optional<uint32_t> to = last.empty() ? std::nullopt : RecordNumber(last);
    // A bare "-" leaves both halves empty and is refused, even though the empty start alone would
    // default to 1.
    if (!from || (!last.empty() && !to) || (first.empty() && last.empty())) {
      return "--records needs a range such as 2-5, 3-, -4 or 7, not \"" + std::string(value) + "\"";
    }
    options.firstRecord = *from;
    // A range without an end clears any last record an earlier --to set.
    options.lastRecord = to;
    return {};
  }
  if (name == "fields") {
    // Each --fields replaces the list of any earlier one, so "--fields=AUTO --fields km" leaves
    // only KM.
    options.fields.clear();
    std::string_view rest = value;
    for (;;) {
      const auto comma = rest.find(',');
      std::string field = UpperAscii(Trimmed(rest.substr(0, comma)));
      // An empty name, as in "KOMU,,TRASA", after a trailing comma or from an empty value, refuses
      // the whole list.
      if (field.empty())
        return "--fields needs field names separated by commas, such as KOMU,TRASA";
      options.fields.push_back(std::move(field));
      if (comma == std::string_view::npos) return {};
      rest.remove_prefix(comma + 1);
    }
  }
  if (name == "codepage") {
    const std::optional<int> codePage = ParseCodePage(value);
    if (!codePage) {
      return "--codepage needs one of " + std::string(KnownCodePages()) + ", not \"" +
             std::string(value) + "\"";
    }
    options.codePage = *codePage;
    return {};
  }
  return "unknown option --" + std::string(name);
}

// Only these names read the next argument when no '=' is given; any other name reaches ApplyOption
// with an empty value.
bool TakesValue(std::string_view name) {
  return name == "from" || name == "to" || name == "records" || name == "fields" ||
         name == "codepage";
}

}  // namespace

ParsedOptions ParseShowOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  ShowOptions& options = parsed.options;
  bool tableGiven = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Help and version only set flags and parsing goes on, so a later mistake still yields a
    // problem.
    if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      options.help = true;
      continue;
    }
    if (!optionsEnded && arg == "--version") {
      options.version = true;
      continue;
    }
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && arg.starts_with("--")) {
      std::string_view name = arg.substr(2);
      std::string_view value;
      const auto equals = name.find('=');
      if (equals != std::string_view::npos) {
        value = name.substr(equals + 1);
        name = name.substr(0, equals);
      } else if (TakesValue(name)) {
        if (i + 1 == args.size()) {
          parsed.problem = "--" + std::string(name) + " needs a value";
          return parsed;
        }
        // The next argument is taken whatever it looks like, so "--to -3" hands "-3" to
        // RecordNumber, which refuses it.
        value = args[++i];
      }
      parsed.problem = ApplyOption(name, value, options);
      if (!parsed.ok()) return parsed;
      continue;
    }
    // A lone "-" is not taken as an option but as the table name.
    if (!optionsEnded && arg.size() > 1 && arg.starts_with("-")) {
      parsed.problem = "unknown option " + std::string(arg);
      return parsed;
    }
    if (tableGiven) {
      parsed.problem = "only one table can be shown at a time (\"" + options.table + "\" and \"" +
                       std::string(arg) + "\")";
      return parsed;
    }
    options.table = arg;
    tableGiven = true;
  }
  // Checked after the loop so the order of --from and --to does not matter; with no last record
  // any first record passes.
  if (options.lastRecord && *options.lastRecord < options.firstRecord) {
    parsed.problem = "the first record (" + std::to_string(options.firstRecord) +
                     ") comes after the last (" + std::to_string(*options.lastRecord) + ")";
  }
  return parsed;
}

std::string UsageText() {
  return "Usage: veskaro-show [OPTION]... [TABLE]\n"
         "Shows the structure and the records of a dBase table (default: zo.dbf in the\n"
         "current directory) without changing it. The table is opened read-only and\n"
         "shared; a memo file (.dbt) beside it is read for the texts of memo fields.\n"
         "\n"
         "  --records N-M   only records N to M (also N-, -M or a single N)\n"
         "  --from N        start at record N\n"
         "  --to M          stop after record M\n"
         "  --fields A,B    only these fields, in this order (names in any case)\n"
         "  --codepage N    read texts in code page N (437, 850, 852, 857, 865, 866,\n"
         "                  1250, 1251, 1252 or UTF-8) instead of the one that a\n"
         "                  code page file (.cpg) beside the table names, or else\n"
         "                  the table's language driver (437 when it names none)\n"
         "  -h, --help      show this text and end\n"
         "  --version       show the version and end\n"
         "\n"
         "Exit status: 0 when the table was shown, 1 when it could not be read,\n"
         "2 when the command line is wrong.\n";
}

}  // namespace vk::show
