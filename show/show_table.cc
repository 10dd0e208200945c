#include "show/show_table.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "base/run_state.h"
#include "error/fatal.h"
#include "error/launch.h"
#include "fs/file_access.h"
#include "fs/file_name.h"
#include "settings/settings.h"
#include "show/beside_files.h"
#include "show/cell_text.h"
#include "show/command_line_handler.h"
#include "show/show_options.h"
#include "show/table_listing.h"
#include "table/dbf_format.h"
#include "table/drivers.h"
#include "table/work_areas.h"

namespace vk::show {
namespace {

constexpr int kDriversFailed = 9004;
// Any valid alias does: only one table is ever open, and a name taken from
// the file (such as "2024") might not be one.
constexpr std::string_view kAlias = "SHOWN";

constexpr std::string_view kCodePageExtension = ".cpg";
// A code page file holds one name; more than this is not one.
constexpr uint32_t kCodePageFileLimit = 64;

// Programs that store the year modulo 100 write 26 for 2026; a year byte
// below 80 is read as this century, as other readers of the format do.
constexpr int kCenturyTurnYear = 1980;

// The header as stored: the work area keeps its update date and language
// driver to itself.
void AddStoredHeader(const std::string& tableFile, TableFacts& facts) {
  const FileHandle file = FileOpen(tableFile, kOpenRead | kShareDenyNone);
  if (file == kNoFile) return;
  std::array<uint8_t, dbf::kHeaderSize> bytes{};
  const uint32_t got = FileReadAt(file, bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
  FileClose(file);
  const std::optional<dbf::TableHeader> header =
      dbf::DecodeHeader(std::span<const uint8_t>(bytes.data(), got));
  if (!header) return;
  const int year = header->lastUpdateYear < kCenturyTurnYear ? header->lastUpdateYear + 100
                                                             : header->lastUpdateYear;
  facts.lastUpdate = TableFacts::Date{year, header->lastUpdateMonth, header->lastUpdateDay};
  facts.storedRecordCount = header->recordCount;
  facts.languageDriver = header->language;
}

// The code page file beside the table, when there is one to read. Only a
// regular file is read: a pipe or a device in its place would never end.
std::optional<CodePageFile> CodePageFileOf(const std::string& tableFile) {
  const std::optional<std::string> extension = ExtensionBeside(tableFile, kCodePageExtension);
  if (!extension) return std::nullopt;
  const std::string name = NameBeside(tableFile, *extension);
  std::error_code error;
  if (!std::filesystem::is_regular_file(ConvertFileName(name, true), error)) return std::nullopt;
  const FileHandle file = FileOpen(name, kOpenRead | kShareDenyNone);
  if (file == kNoFile) return std::nullopt;
  std::string text(kCodePageFileLimit + 1, '\0');
  text.resize(FileReadAt(file, text.data(), static_cast<uint32_t>(text.size()), 0));
  FileClose(file);
  if (text.size() > kCodePageFileLimit) text.clear();
  return CodePageFile{name, text};
}

TableFacts FactsOf(WorkArea& area, std::optional<int> askedCodePage) {
  TableFacts facts;
  facts.tableFile = area.table().name();
  if (area.table().hasMemoFile()) facts.memoFile = area.memoFileName();
  facts.version = area.table().versionByte();
  facts.recordCount = area.cursor().recordCount();
  facts.headerLength = area.table().headerLength();
  facts.recordLength = area.table().recordLength();
  facts.fields = area.fields();
  AddStoredHeader(facts.tableFile, facts);
  const std::optional<CodePageFile> codePageFile =
      askedCodePage ? std::nullopt : CodePageFileOf(facts.tableFile);
  facts.codePage = ChooseCodePage(askedCodePage, codePageFile, facts.languageDriver);
  return facts;
}

// The fields to list, or the name that the table lacks.
struct Columns {
  std::vector<int> numbers;  // 1-based field numbers
  std::string missing;
};

Columns ChooseColumns(const WorkArea& area, const std::vector<std::string>& names) {
  Columns columns;
  if (names.empty()) {
    for (std::size_t i = 1; i <= area.fields().size(); ++i)
      columns.numbers.push_back(static_cast<int>(i));
    return columns;
  }
  for (const std::string& name : names) {
    const int number = area.fieldNumber(name);
    if (number == 0) {
      columns.missing = name;
      return columns;
    }
    columns.numbers.push_back(number);
  }
  return columns;
}

std::string FieldNamesOf(const WorkArea& area) {
  std::string names;
  for (const FieldDesc& field : area.fields()) names += (names.empty() ? "" : ", ") + field.name;
  return names;
}

// Prints the records of the range; false when one could not be read (the
// error has been printed).
bool ListRecords(WorkArea& area, const ShowOptions& options, const std::vector<int>& numbers,
                 const TableFacts& facts, const int& errors, std::ostream& out) {
  const uint32_t last = std::min(options.lastRecord.value_or(facts.recordCount), facts.recordCount);
  std::vector<FieldDesc> columns;
  for (const int number : numbers)
    columns.push_back(area.fields()[static_cast<std::size_t>(number - 1)]);
  const RecordTable table(columns, last, facts.codePage.codePage);
  out << table.Heading();
  if (options.firstRecord > last) {
    out << "(no records to show)\n";
    return true;
  }
  const int errorsBefore = errors;
  std::vector<std::string> cells(numbers.size());
  RecordCursor& cursor = area.cursor();
  for (uint32_t n = options.firstRecord;; ++n) {
    if (!cursor.GotoRecord(n) || cursor.eof() || !cursor.LoadRecord()) return false;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      const FieldDesc& field = columns[i];
      const std::string memo =
          field.kind == FieldKind::Memo ? area.ReadMemo(numbers[i]) : std::string();
      cells[i] =
          CellText(field, cursor.recordBuffer() + field.offset, memo, facts.codePage.codePage);
    }
    // A memo text that cannot be read comes back empty; only the handler saw the error.
    if (errors != errorsBefore) return false;
    out << table.Row(n, cursor.deleted(), cells);
    if (n == last) return true;  // not n <= last: the last may be the highest number there is
  }
}

// Opens the table read-only and shared in a new work area, with its memo file
// as spelt beside it; nullptr when the open failed (the error was raised).
WorkArea* OpenShownTable(const std::string& table) {
  const TableDriver* driver = FindDriver(DefaultDriverName());
  WorkArea* area = driver == nullptr ? nullptr : CreateWorkArea(*driver);
  if (area == nullptr) return nullptr;
  OpenRequest request;
  request.areaNumber = area->number();
  request.fileName = TableFileName(table);
  request.alias = kAlias;
  request.shared = true;
  request.readOnly = true;
  request.memoExtension =
      ExtensionBeside(request.fileName, kMemoExtension).value_or(std::string(kMemoExtension));
  if (area->Open(request)) return area;
  ReleaseWorkArea(area->number());
  return nullptr;
}

// Opens, prints and leaves the table open for the caller to close.
int ShowTable(const ShowOptions& options, const int& errors, std::ostream& out, std::ostream& err) {
  WorkArea* area = OpenShownTable(options.table);
  if (area == nullptr) return kExitUnreadable;

  const Columns columns = ChooseColumns(*area, options.fields);
  if (!columns.missing.empty()) {
    err << "veskaro-show: " << area->table().name() << " has no field " << columns.missing
        << " (its fields: " << FieldNamesOf(*area) << ")\n";
    return kExitUsage;
  }
  const TableFacts facts = FactsOf(*area, options.codePage);
  out << StructureText(facts) << "\n";
  const bool listed = ListRecords(*area, options, columns.numbers, facts, errors, out);
  return listed && errors == 0 ? kExitShown : kExitUnreadable;
}

}  // namespace

int RunShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const ParsedOptions parsed = ParseShowOptions(args);
  if (!parsed.ok()) {
    err << "veskaro-show: " << parsed.problem << "\nTry 'veskaro-show --help' for more.\n";
    return kExitUsage;
  }
  if (parsed.options.help) {
    out << UsageText();
    return kExitShown;
  }
  if (parsed.options.version) {
    out << "veskaro-show " VESKARO_VERSION "\n";
    return kExitShown;
  }

  InstallMemoryExhaustionHandler();
  ResetSettings();
  int errors = 0;
  ops::ERRORBLOCK(CommandLineHandler(err, errors));
  if (!RegisterDefaultDrivers()) fatalError(kDriversFailed);

  int exitCode = kExitUnreadable;
  try {
    exitCode = ShowTable(parsed.options, errors, out, err);
  } catch (const QuitUnwind&) {
    // An error that could not be given up: it has been printed.
    TheRunState().clearQuit();
  }
  try {
    CloseAllWorkAreas();
  } catch (const QuitUnwind&) {
    exitCode = kExitUnreadable;
  }
  ops::ERRORBLOCK(ErrorHandler{});
  return exitCode;
}

}  // namespace vk::show
