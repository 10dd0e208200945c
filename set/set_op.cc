#include "set/set_op.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>

#include "error/launch.h"
#include "error/proc_chain.h"
#include "set/setting_conversion.h"
#include "set/setting_files.h"
#include "settings/settings.h"

namespace vk {
namespace {

constexpr uint16_t kGenCodeArgument = 1;
constexpr uint16_t kSubCodeBadSetting = 2020;
constexpr size_t kMaxText = 65535;
constexpr size_t kMaxShortText = 255;
constexpr int32_t kMinKeyBuffer = 16;
constexpr int32_t kMaxKeyBuffer = 4096;
constexpr int32_t kDefaultNestingLimit = 8;
// The console line ending that setting 118 takes on its first query.
constexpr std::string_view kConsoleLineEnding = "\r\n";
// English is the only message language the system has.
constexpr std::string_view kEnglish = "EN";

// What one SET did: the setting's previous value, and whether the new value
// was refused with the argument error.
struct SetResult {
  Value previous;
  bool refused = false;
};

// Settings without a member of their own live in Settings::others (member nullptr).
const Value& Other(const Settings& settings, int32_t number) {
  static const Value kAbsent;
  auto it = settings.others.find(number);
  return it == settings.others.end() ? kAbsent : it->second;
}

bool AppendRequested(const Value* extra) { return extra && extra->isLogical() && extra->logical; }

// ---- logical -------------------------------------------------------------

struct LogicalSetting {
  int32_t number;
  bool Settings::*member;
};

constexpr LogicalSetting kLogicalSettings[] = {
    {1, &Settings::Exact},
    {2, &Settings::Fixed},
    {8, &Settings::Exclusive},
    {9, &Settings::SoftSeek},
    {10, &Settings::Unique},
    {11, &Settings::Deleted},
    {12, &Settings::Cancel},
    {13, &Settings::Debug},
    {17, &Settings::Console},
    {18, &Settings::Alternate},
    {21, &Settings::Extra},
    {23, &Settings::Printer},
    {26, &Settings::Bell},
    {27, &Settings::Confirm},
    {28, &Settings::Escape},
    {29, &Settings::Insert},
    {30, nullptr},
    {31, &Settings::Intensity},
    {32, &Settings::Scoreboard},
    {33, &Settings::Delimiters},
    {35, &Settings::Wrap},
    {37, &Settings::MCenter},
    {38, nullptr},
    {43, nullptr},
    {44, nullptr},
    {45, nullptr},
    {101, nullptr},
    {102, nullptr},
    {109, nullptr},
    {111, nullptr},
    {112, &Settings::FileNameTrim},
    {116, &Settings::FlushToDisk},
    {117, nullptr},
};

SetResult SetLogical(const LogicalSetting& rule, const Value* newValue) {
  Settings& settings = TheSettings();
  const bool current = rule.member ? settings.*rule.member : Other(settings, rule.number).logical;
  SetResult result{Value::Logical(current)};
  if (!newValue) return result;
  if (std::optional<bool> converted = LogicalFromValue(*newValue)) {
    if (rule.member) {
      settings.*rule.member = *converted;
    } else {
      settings.others[rule.number] = Value::Logical(*converted);
    }
  }
  return result;
}

// ---- integer and keyword -------------------------------------------------

int32_t ReadInteger(const Settings& settings, int32_t number, int32_t Settings::*member) {
  return member ? settings.*member : static_cast<int32_t>(Other(settings, number).integer);
}

void WriteInteger(Settings& settings, int32_t number, int32_t Settings::*member, int32_t n) {
  if (member) {
    settings.*member = n;
  } else {
    settings.others[number] = Value::Integer(n);
  }
}

enum class IntegerRule : uint8_t { Any, NotNegative, KeyBufferSize, NestingLimit };

struct IntegerSetting {
  int32_t number;
  int32_t Settings::*member;
  IntegerRule rule;
};

constexpr IntegerSetting kIntegerSettings[] = {
    {3, &Settings::Decimals, IntegerRule::NotNegative},
    {5, &Settings::Epoch, IntegerRule::NotNegative},
    {14, &Settings::KeyBufferSize, IntegerRule::KeyBufferSize},
    {25, &Settings::Margin, IntegerRule::NotNegative},
    {36, &Settings::Message, IntegerRule::NotNegative},
    {39, &Settings::EventMask, IntegerRule::Any},
    {40, nullptr, IntegerRule::NotNegative},
    {41, nullptr, IntegerRule::NotNegative},
    {46, nullptr, IntegerRule::NotNegative},
    {47, &Settings::ShareOverride, IntegerRule::NotNegative},
    {108, &Settings::ErrorNestingLimit, IntegerRule::NestingLimit},
    {110, &Settings::RecordLockScheme, IntegerRule::NotNegative},
    {114, nullptr, IntegerRule::NotNegative},
};

// The value to store, or nullopt when the rule refuses the converted number.
std::optional<int32_t> ApplyIntegerRule(IntegerRule rule, int32_t n) {
  switch (rule) {
    case IntegerRule::Any:
      return n;
    case IntegerRule::NotNegative:
      return n < 0 ? std::nullopt : std::optional<int32_t>(n);
    case IntegerRule::KeyBufferSize:
      return n == 0 ? 0 : std::clamp(n, kMinKeyBuffer, kMaxKeyBuffer);
    case IntegerRule::NestingLimit:
      if (n < 0) return std::nullopt;
      return n == 0 ? kDefaultNestingLimit : n;
  }
  return std::nullopt;
}

SetResult SetInteger(const IntegerSetting& rule, const Value* newValue) {
  Settings& settings = TheSettings();
  SetResult result{Value::Integer(ReadInteger(settings, rule.number, rule.member))};
  if (!newValue) return result;
  std::optional<int32_t> converted = IntegerFromValue(*newValue);
  // Only the nesting limit refuses a value of the wrong kind; the others ignore it.
  if (!converted) {
    result.refused = rule.rule == IntegerRule::NestingLimit;
    return result;
  }
  std::optional<int32_t> stored = ApplyIntegerRule(rule.rule, *converted);
  if (!stored) {
    result.refused = true;
    return result;
  }
  WriteInteger(settings, rule.number, rule.member, *stored);
  if (rule.rule == IntegerRule::KeyBufferSize && ConsoleHooks().resizeKeyQueue) {
    ConsoleHooks().resizeKeyQueue(*stored);
  }
  return result;
}

constexpr Keyword kCaseKeywords[] = {{"MIXED", 0}, {"LOWER", 1}, {"UPPER", 2}};
constexpr Keyword kTraceStackKeywords[] = {{"NONE", 0}, {"CURRENT", 1}, {"ALL", 2}};
constexpr Keyword kSetting113Keywords[] = {{"INLINE", 0}, {"DETACHED", 1}};

struct KeywordSetting {
  int32_t number;
  int32_t Settings::*member;
  std::span<const Keyword> keywords;
  bool keywordsOnly;  // numbers are refused too
};

constexpr KeywordSetting kKeywordSettings[] = {
    {104, nullptr, kTraceStackKeywords, false},
    {105, &Settings::FileNameCase, kCaseKeywords, false},
    {106, &Settings::DirNameCase, kCaseKeywords, false},
    {113, nullptr, kSetting113Keywords, true},
};

std::optional<int32_t> KeywordFromValue(const KeywordSetting& rule, const Value& value) {
  if (value.isText()) return MatchKeyword(value.text, rule.keywords);
  if (rule.keywordsOnly || !(value.isNumber() || value.isDate())) return std::nullopt;
  int32_t n = *IntegerFromValue(value);
  return n < 0 ? std::nullopt : std::optional<int32_t>(n);
}

SetResult SetKeyword(const KeywordSetting& rule, const Value* newValue) {
  Settings& settings = TheSettings();
  SetResult result{Value::Integer(ReadInteger(settings, rule.number, rule.member))};
  if (!newValue) return result;
  if (std::optional<int32_t> converted = KeywordFromValue(rule, *newValue)) {
    WriteInteger(settings, rule.number, rule.member, *converted);
  } else {
    result.refused = true;
  }
  return result;
}

// ---- text ----------------------------------------------------------------

struct TextSetting {
  int32_t number;
  std::string Settings::*member;
  size_t maxLength;
  bool ignoresNil;
  void (*afterChange)(Settings& settings, bool append);
};

constexpr TextSetting kTextSettings[] = {
    {4, &Settings::DateFormat, kMaxText, false,
     [](Settings& s, bool) { s.century = CenturyFromDateFormat(s.DateFormat); }},
    {6, &Settings::Path, kMaxText, false,
     [](Settings& s, bool) { s.searchList = SearchListFromPath(s.Path); }},
    {7, &Settings::Default, kMaxText, false, nullptr},
    {20, &Settings::Device, kMaxText, true, [](Settings&, bool) { ApplyDevice(); }},
    {34, &Settings::Delimchars, kMaxText, false, nullptr},
    {42, nullptr, kMaxText, false, nullptr},
    {103, nullptr, kMaxShortText, false,
     [](Settings& s, bool append) { TouchTraceFile(s.others[103].text, append); }},
    {115, nullptr, kMaxText, false, nullptr},
};

SetResult SetText(const TextSetting& rule, const Value* newValue, bool append) {
  Settings& settings = TheSettings();
  const std::string& current =
      rule.member ? settings.*rule.member : Other(settings, rule.number).text;
  SetResult result{Value::Text(current)};
  if (!newValue) return result;
  if (newValue->isNil() ? rule.ignoresNil : !newValue->isText()) return result;

  std::string text = newValue->isNil() ? std::string() : newValue->text.substr(0, rule.maxLength);
  if (rule.member) {
    settings.*rule.member = std::move(text);
  } else {
    settings.others[rule.number] = Value::Text(std::move(text));
  }
  if (rule.afterChange) rule.afterChange(settings, append);
  return result;
}

// ---- character and specials ----------------------------------------------

SetResult SetPathSeparator(const Value* newValue) {
  Settings& settings = TheSettings();
  SetResult result{Value::Text(std::string(1, settings.PathSeparator))};
  if (newValue && newValue->isText() && !newValue->text.empty()) {
    settings.PathSeparator = newValue->text.front();
  }
  return result;
}

// Without a console the colour and cursor hooks are not set: a query then
// answers the kind's empty value and a change has nowhere to go.
SetResult SetColor(const Value* newValue) {
  const ConsoleSettingHooks& hooks = ConsoleHooks();
  SetResult result{Value::Text(hooks.getColor ? hooks.getColor() : std::string())};
  if (newValue && newValue->isText() && hooks.setColor) hooks.setColor(newValue->text);
  return result;
}

SetResult SetCursor(const Value* newValue) {
  const ConsoleSettingHooks& hooks = ConsoleHooks();
  SetResult result{Value::Integer(hooks.getCursor ? hooks.getCursor() : 0)};
  if (!newValue || !hooks.setCursor) return result;
  if (std::optional<int32_t> shape = IntegerFromValue(*newValue)) hooks.setCursor(*shape);
  return result;
}

SetResult SetMessageLanguage(const Value* newValue) {
  Settings& settings = TheSettings();
  SetResult result{Value::Text(settings.MessageLanguage)};
  if (newValue && newValue->isText() && EqualsIgnoringCase(newValue->text, kEnglish)) {
    settings.MessageLanguage = std::string(kEnglish);
  }
  return result;
}

SetResult SetEolSetting(const Value* newValue) {
  Settings& settings = TheSettings();
  auto [entry, created] = settings.others.try_emplace(static_cast<int32_t>(SettingId::EolSetting),
                                                      Value::Text(std::string(kConsoleLineEnding)));
  SetResult result{entry->second};
  if (newValue) entry->second = *newValue;
  return result;
}

SetResult SetErrorLogFile(const Value* newValue, const Value* extra) {
  Settings& settings = TheSettings();
  SetResult result{
      Value::Array({Value::Text(settings.ErrorLogFile), Value::Logical(settings.ErrorLogAppend)})};
  if (!newValue || !newValue->isText()) return result;
  settings.ErrorLogFile = newValue->text.substr(0, kMaxShortText);
  if (extra && extra->isLogical()) settings.ErrorLogAppend = extra->logical;
  return result;
}

SetResult SetOutputFile(int32_t number, const Value* newValue, const Value* extra) {
  SetResult result{OutputFileName(number)};
  if (newValue) ChangeOutputFile(number, *newValue, AppendRequested(extra));
  return result;
}

// ---- dispatch ------------------------------------------------------------

template <typename Rule, size_t N>
const Rule* Find(const Rule (&rules)[N], int32_t number) {
  for (const Rule& rule : rules) {
    if (rule.number == number) return &rule;
  }
  return nullptr;
}

SetResult SetByNumber(int32_t number, const Value* newValue, const Value* extra) {
  if (const auto* rule = Find(kLogicalSettings, number)) return SetLogical(*rule, newValue);
  if (const auto* rule = Find(kIntegerSettings, number)) return SetInteger(*rule, newValue);
  if (const auto* rule = Find(kKeywordSettings, number)) return SetKeyword(*rule, newValue);
  if (const auto* rule = Find(kTextSettings, number)) {
    return SetText(*rule, newValue, AppendRequested(extra));
  }
  if (IsOutputFileSetting(number)) return SetOutputFile(number, newValue, extra);
  switch (static_cast<SettingId>(number)) {
    case SettingId::Color:
      return SetColor(newValue);
    case SettingId::Cursor:
      return SetCursor(newValue);
    case SettingId::MessageLanguage:
      return SetMessageLanguage(newValue);
    case SettingId::PathSeparator:
      return SetPathSeparator(newValue);
    case SettingId::EolSetting:
      return SetEolSetting(newValue);
    case SettingId::ErrorLogFile:
      return SetErrorLogFile(newValue, extra);
    default:
      return {};  // not a setting: NIL, nothing changes
  }
}

int32_t SettingNumber(const Value& number) {
  if (!number.isNumber()) return 0;
  const int64_t n = number.asInteger();
  return (n < 0 || n > INT32_MAX) ? 0 : static_cast<int32_t>(n);
}

Value RunSet(const Value& number, const Value* newValue, const Value* extra) {
  ProcFrame frame("SET");
  SetResult result = SetByNumber(SettingNumber(number), newValue, extra);
  if (result.refused) {
    // The handler's answer changes nothing: the setting keeps its value.
    (void)raiseBaseError(kGenCodeArgument, kSubCodeBadSetting, std::nullopt, "SET",
                         {number, *newValue});
  }
  return std::move(result.previous);
}

}  // namespace
}  // namespace vk

namespace vk::ops {

Value SET(const Value& number) { return RunSet(number, nullptr, nullptr); }

Value SET(const Value& number, const Value& newValue) { return RunSet(number, &newValue, nullptr); }

Value SET(const Value& number, const Value& newValue, const Value& extra) {
  return RunSet(number, &newValue, &extra);
}

}  // namespace vk::ops
