#include "table/work_areas.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>

#include "base/ascii_case.h"
#include "base/run_state.h"
#include "error/held_writes.h"
#include "error/launch.h"
#include "error/proc_chain.h"
#include "fs/file_name.h"
#include "settings/settings.h"
#include "table/area_error.h"

namespace vk {

namespace {

constexpr std::size_t kMaxAlias = 32;
constexpr std::size_t kMaxDriverName = 32;
constexpr std::size_t kMaxFileName = 255;

struct AreaTable final : AreaDirectory {
  std::map<uint16_t, std::unique_ptr<WorkArea>> areas;  // ascending number
  uint16_t current = 1;
  bool networkError = false;

  void findCurrent();
  bool aliasTaken(std::string_view alias) const override {
    return AreaNumberOfAlias(alias).has_value();
  }
  void forgetRelationsTo(uint16_t area) override {
    for (auto& [number, other] : areas) other->ForgetRelationsTo(area);
  }
};

// Apart from the table, so that asking for it needs no first-use check:
// every field read and store and every record operation asks.
constinit WorkArea* currentArea = nullptr;  // the area at the table's `current`

void AreaTable::findCurrent() {
  const auto it = areas.find(current);
  currentArea = it == areas.end() ? nullptr : it->second.get();
  NoteWorkAreaChange();
}

// Never destroyed: the exit of the process must not close an area's files
// through a file layer it has already taken down. Shutdown releases every
// area before that.
AreaTable& Areas() {
  static AreaTable& table = *new AreaTable;
  return table;
}

// Closes the area; true when the handler asked to end the process while it
// closed. The caller releases the area all the same and then lets the quit
// go on, so that no area outlives the closing.
bool CloseBeforeRelease(WorkArea& area) {
  try {
    (void)area.Close();
  } catch (const QuitUnwind&) {
    return true;
  }
  return false;
}

// Before a handler is called or the process ends (error/held_writes.h).
void WriteHeldRecordsOfAllAreas(HeldWriteFailure onFailure) {
  ForEachWorkArea([onFailure](WorkArea& area) {
    if (onFailure == HeldWriteFailure::Raise) {
      (void)area.cursor().WriteHeldRecords();
    } else {
      area.cursor().WriteHeldRecordsQuietly();
    }
  });
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view SkipLeadingSpaces(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// First 32 characters without trailing spaces, in upper case.
std::string AliasForm(std::string_view text) {
  std::string_view cut = text.substr(0, kMaxAlias);
  const std::size_t end = cut.find_last_not_of(' ');
  cut = end == std::string_view::npos ? std::string_view() : cut.substr(0, end + 1);
  return UpperAscii(cut);
}

}  // namespace

uint16_t CurrentAreaNumber() { return Areas().current; }

void SelectArea(uint16_t number) {
  Areas().current = number;
  Areas().findCurrent();
}

WorkArea* AreaAt(uint16_t number) {
  const auto it = Areas().areas.find(number);
  return it == Areas().areas.end() ? nullptr : it->second.get();
}

WorkArea* CurrentArea() { return currentArea; }

WorkArea* CreateWorkArea(const TableDriver& driver) {
  AreaTable& table = Areas();
  if (table.current == 0) {
    uint16_t lowest = 1;
    for (const auto& [number, area] : table.areas) {
      if (number != lowest) break;
      if (lowest == kMaxWorkArea) return nullptr;
      ++lowest;
    }
    table.current = lowest;
  }
  auto& slot = table.areas[table.current];
  slot = std::make_unique<WorkArea>(table.current, driver, table);
  currentArea = slot.get();
  NoteWorkAreaChange();
  SetHeldWritesFlush(&WriteHeldRecordsOfAllAreas);
  return slot.get();
}

std::optional<uint16_t> AreaNumberOfAlias(std::string_view alias) {
  const std::string_view text = SkipLeadingSpaces(alias);
  if (text.empty()) return std::nullopt;
  if (IsDigit(text[0])) {
    uint32_t number = 0;
    for (std::size_t i = 0; i < text.size() && IsDigit(text[i]); ++i) {
      number = std::min<uint32_t>(number * 10 + static_cast<uint32_t>(text[i] - '0'),
                                  std::numeric_limits<uint16_t>::max());
    }
    return static_cast<uint16_t>(number);
  }
  const bool singleLetter = text.size() == 1 || text[1] == ' ';
  const char letter = UpperAscii(text.substr(0, 1))[0];
  if (singleLetter && letter >= 'A' && letter <= 'K') return static_cast<uint16_t>(letter - 'A' + 1);
  if (singleLetter && letter == 'M') return uint16_t{0};

  const std::string name = UpperAscii(text.substr(0, text.find_first_of(" \t")));
  for (const auto& [number, area] : Areas().areas) {
    if (area->aliasRegistered() && area->alias() == name) return number;
  }
  return std::nullopt;
}

void ReleaseWorkArea(uint16_t number) {
  auto& areas = Areas().areas;
  const auto it = areas.find(number);
  if (it == areas.end()) return;
  // A close that could not write its record back still frees the area.
  const bool quit = CloseBeforeRelease(*it->second);
  areas.erase(it);
  Areas().findCurrent();
  if (quit) throw QuitUnwind{};
}

void CloseAllWorkAreas(const std::function<void(const WorkArea&)>& closed) {
  AreaTable& table = Areas();
  bool quit = false;
  const auto close = [&quit](WorkArea& area) { quit = CloseBeforeRelease(area) || quit; };
  // Areas that others relate to are closed after those others; closing an
  // area ends its relations, so each pass frees more targets.
  for (;;) {
    bool skipped = false;
    bool closedAny = false;
    for (const auto& [number, area] : table.areas) {
      // Captured by copy: a structured binding cannot be captured by reference everywhere.
      const bool isTarget = std::any_of(table.areas.begin(), table.areas.end(),
                                        [&, target = number](const auto& other) {
                                          return other.first != target &&
                                                 other.second->relatesTo(target);
                                        });
      if (isTarget) {
        skipped = true;
        continue;
      }
      if (area->isOpen()) closedAny = true;
      close(*area);
    }
    if (!skipped) break;
    if (!closedAny) {
      // Areas related in a circle would never become free of relations:
      // they are closed as they stand.
      for (const auto& [number, area] : table.areas) close(*area);
      break;
    }
  }
  if (closed) {
    for (const auto& [number, area] : table.areas) closed(*area);
  }
  table.areas.clear();
  table.current = 1;
  currentArea = nullptr;
  NoteWorkAreaChange();
  if (quit) throw QuitUnwind{};
}

void ForEachWorkArea(const std::function<void(WorkArea&)>& visit) {
  for (const auto& [number, area] : Areas().areas) visit(*area);
}

bool NetworkError() { return Areas().networkError; }

void SetNetworkError(bool value) { Areas().networkError = value; }

}  // namespace vk

namespace vk::ops {

namespace {

bool IsTrue(const std::optional<Value>& value) {
  return value && value->isLogical() && value->logical;
}

WorkArea* OpenCurrentArea() {
  WorkArea* area = CurrentArea();
  return area != nullptr && area->isOpen() ? area : nullptr;
}

[[gnu::noinline]] WorkArea* RaiseNotInUse(const char* operation) {
  (void)raiseDbcmdError(dbcmd_errors::kWorkareaNotInUse, dbcmd_errors::kWorkareaNotInUseSub,
                        std::nullopt, operation);
  return nullptr;
}

// The current area when it holds an open table; otherwise "Workarea not in
// use" is raised for the operation (only a default answer is possible).
// Inline: the skip asks on every record.
[[gnu::always_inline]] inline WorkArea* AreaInUse(const char* operation) {
  WorkArea* area = OpenCurrentArea();
  return area != nullptr ? area : RaiseNotInUse(operation);
}

}  // namespace

void DBUSEAREA(std::optional<Value> newArea, std::optional<Value> driver,
               std::optional<Value> fileName, std::optional<Value> alias,
               std::optional<Value> shared, std::optional<Value> readOnly,
               std::optional<Value> codePage) {
  ProcFrame frame("DBUSEAREA");
  std::optional<std::string> codePageName;
  if (codePage && codePage->isText()) codePageName = codePage->text;
  SetNetworkError(false);

  // The table in the current area goes before any argument is looked at.
  if (!IsTrue(newArea) && CurrentArea() != nullptr) ReleaseWorkArea(CurrentAreaNumber());

  const std::string driverName = driver && driver->isText() && !driver->text.empty()
                                     ? UpperAscii(std::string_view(driver->text).substr(0, kMaxDriverName))
                                     : DefaultDriverName();

  if (!fileName || !fileName->isText() || fileName->text.empty()) {
    (void)raiseDbcmdError(dbcmd_errors::kArgument, dbcmd_errors::kNoFileNameSub, std::nullopt,
                          "DBUSEAREA");
    return;
  }
  std::string name = fileName->text.substr(0, kMaxFileName);
  const FileNameParts parts = SplitFileName(name);

  std::string aliasName = AliasForm(alias && alias->isText() ? alias->text : std::string());
  if (aliasName.empty()) aliasName = AliasForm(parts.name.value_or(""));
  if (!IsValidAlias(aliasName)) {
    (void)raiseDbcmdErrorExt(dbcmd_errors::kBadAlias, dbcmd_errors::kBadAliasSub, std::nullopt,
                             aliasName, kCanDefault);
    return;
  }
  if (AreaNumberOfAlias(aliasName).has_value()) {
    (void)raiseDbcmdErrorExt(dbcmd_errors::kAliasInUse, dbcmd_errors::kAliasInUseSub, std::nullopt,
                             aliasName, kCanDefault);
    return;
  }

  if (IsTrue(newArea)) SelectArea(0);
  const TableDriver* tableDriver = FindDriver(driverName);
  if (tableDriver == nullptr) {
    (void)raiseDbcmdError(dbcmd_errors::kArgument, dbcmd_errors::kUnknownDriverSub, std::nullopt,
                          "DBUSEAREA");
    return;
  }
  WorkArea* area = CreateWorkArea(*tableDriver);
  if (area == nullptr) {
    // Every one of the 65535 numbers holds a table.
    (void)raiseDbcmdError(dbcmd_errors::kNoFreeArea, 0, std::nullopt, "DBUSEAREA");
    SetNetworkError(true);
    return;
  }

  if (!parts.extension || parts.extension->empty()) {
    name = (name + std::string(kTableExtension)).substr(0, kMaxFileName);
  }

  OpenRequest request;
  request.areaNumber = area->number();
  request.fileName = name;
  request.alias = aliasName;
  request.shared = shared && shared->isLogical() ? shared->logical : !TheSettings().Exclusive;
  request.readOnly = readOnly && readOnly->isLogical() && readOnly->logical;
  request.codePage = codePageName;
  if (!area->Open(request)) {
    SetNetworkError(true);
    ReleaseWorkArea(area->number());
  }
}

void DBGOTOP() {
  ProcFrame frame("DBGOTOP");
  if (WorkArea* area = AreaInUse("DBGOTOP")) (void)area->cursor().GotoFirst();
}

SkipCount::SkipCount(const std::optional<Value>& count) {
  // A fractional count is taken toward zero.
  const int64_t steps = count && count->isNumber() ? count->asInteger() : 1;
  records = static_cast<int32_t>(std::clamp<int64_t>(steps, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
}

void DBSKIP(const std::optional<Value>& count) { DBSKIP(SkipCount(count)); }

void DBSKIP(SkipCount count) {
  ProcFrame frame("DBSKIP");
  WorkArea* area = AreaInUse("DBSKIP");
  if (area == nullptr) return;
  (void)area->cursor().Skip(count.records);
}

bool EOF_() {
  const WorkArea* area = OpenCurrentArea();
  return area == nullptr || area->cursor().eof();
}

bool BOF() {
  const WorkArea* area = OpenCurrentArea();
  return area == nullptr || area->cursor().bof();
}

uint32_t RECNO() {
  const WorkArea* area = OpenCurrentArea();
  return area == nullptr ? 0 : area->cursor().recordNumber();
}

uint32_t RECCOUNT() {
  WorkArea* area = OpenCurrentArea();
  return area == nullptr ? 0 : area->cursor().recordCount();
}

uint32_t LASTREC() {
  WorkArea* area = OpenCurrentArea();
  return area == nullptr ? 0 : area->cursor().recordCount();
}

bool DELETED() {
  ProcFrame frame("DELETED");
  WorkArea* area = OpenCurrentArea();
  if (area == nullptr) return false;
  (void)area->cursor().LoadRecord();
  return area->cursor().deleted();
}

bool NETERR(std::optional<bool> set) {
  const bool was = NetworkError();
  if (set) SetNetworkError(*set);
  return was;
}

}  // namespace vk::ops
