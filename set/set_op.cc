/*
 * Carries out SET: for a setting number it returns the setting's current value and, when a new
 * value is given, converts, checks and stores it. A number is looked up in four tables in turn
 * (logical, integer, keyword, text), then among the output-file settings, then among a few
 * settings with their own code. An unknown number answers an empty value and changes nothing. Each
 * setting lives either in its own member of the global Settings or, when its member pointer is
 * null, in the others map under its number. A refused value raises an argument error after the
 * lookup, and the previous value is returned either way.
 */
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
// Text settings are cut to this length; the trace file and error log names are cut to
// kMaxShortText instead.
constexpr size_t kMaxText = 65535;
constexpr size_t kMaxShortText = 255;
// A key buffer size other than 0 is clamped into this range.
constexpr int32_t kMinKeyBuffer = 16;
constexpr int32_t kMaxKeyBuffer = 4096;
// A nesting limit of 0 stores this value instead.
constexpr int32_t kDefaultNestingLimit = 8;
// The console line ending that setting 118 takes on its first query.
constexpr std::string_view kConsoleLineEnding = "\r\n";
// English is the only message language the system has.
constexpr std::string_view kEnglish = "EN";

// What one SET did: the setting's previous value, and whether the new value
// was refused with the argument error.
struct SetResult {
  // Taken before any change, so SET always answers with the old value.
  Value previous;
  bool refused = false;
};

// Settings without a member of their own live in Settings::others (member nullptr).
const Value& Other(const Settings& settings, int32_t number) {
  // Returned for a number not yet in the map, so reading an unset setting gets a
  // default-constructed Value and adds no entry.
  static const Value kAbsent;
  auto it = settings.others.find(number);
  return it == settings.others.end() ? kAbsent : it->second;
}

constexpr int32_t Number(SettingId id) { return static_cast<int32_t>(id); }

// Only a logical true asks for append; a missing extra or one of another kind means no append.
bool AppendRequested(const Value* extra) { return extra && extra->isLogical() && extra->logical; }

// ---- logical -------------------------------------------------------------

struct LogicalSetting {
  SettingId id;
  bool Settings::*member;
};

// A null member keeps the setting in others, where an unset one reads as the default Value's
// logical field.
constexpr LogicalSetting kLogicalSettings[] = {
    {SettingId::Exact, &Settings::Exact},
    {SettingId::Fixed, &Settings::Fixed},
    {SettingId::Exclusive, &Settings::Exclusive},
    {SettingId::SoftSeek, &Settings::SoftSeek},
    {SettingId::Unique, &Settings::Unique},
    {SettingId::Deleted, &Settings::Deleted},
    {SettingId::Cancel, &Settings::Cancel},
    {SettingId::Debug, &Settings::Debug},
    {SettingId::Console, &Settings::Console},
    {SettingId::Alternate, &Settings::Alternate},
    {SettingId::Extra, &Settings::Extra},
    {SettingId::Printer, &Settings::Printer},
    {SettingId::Bell, &Settings::Bell},
    {SettingId::Confirm, &Settings::Confirm},
    {SettingId::Escape, &Settings::Escape},
    {SettingId::Insert, &Settings::Insert},
    {SettingId::Exit, nullptr},
    {SettingId::Intensity, &Settings::Intensity},
    {SettingId::Scoreboard, &Settings::Scoreboard},
    {SettingId::Delimiters, &Settings::Delimiters},
    {SettingId::Wrap, &Settings::Wrap},
    {SettingId::MCenter, &Settings::MCenter},
    {SettingId::ScrollBreak, nullptr},
    {SettingId::StrictRead, nullptr},
    {SettingId::Optimize, nullptr},
    {SettingId::Autopen, nullptr},
    {SettingId::Idlerepeat, nullptr},
    {SettingId::FileCase102, nullptr},
    {SettingId::Setting109, nullptr},
    {SettingId::BackgroundTasks, nullptr},
    {SettingId::FileNameTrim, &Settings::FileNameTrim},
    {SettingId::FlushToDisk, &Settings::FlushToDisk},
    {SettingId::Setting117, nullptr},
};

SetResult SetLogical(const LogicalSetting& rule, const Value* newValue) {
  Settings& settings = TheSettings();
  const bool current =
      rule.member ? settings.*rule.member : Other(settings, Number(rule.id)).logical;
  // The current value is captured here, before any store below.
  SetResult result{Value::Logical(current)};
  if (!newValue) return result;
  // A value that doesn't convert is ignored without refusal: logical settings never raise the
  // argument error.
  if (std::optional<bool> converted = LogicalFromValue(*newValue)) {
    if (rule.member) {
      settings.*rule.member = *converted;
    } else {
      settings.others[Number(rule.id)] = Value::Logical(*converted);
    }
  }
  return result;
}

// ---- integer and keyword -------------------------------------------------

int32_t ReadInteger(const Settings& settings, int32_t number, int32_t Settings::*member) {
  // Values in others are held as Value integers and narrowed to 32 bits here.
  return member ? settings.*member : static_cast<int32_t>(Other(settings, number).integer);
}

void WriteInteger(Settings& settings, int32_t number, int32_t Settings::*member, int32_t n) {
  if (member) {
    settings.*member = n;
  } else {
    // Stored as a Value, because the others map holds settings of every kind.
    settings.others[number] = Value::Integer(n);
  }
}

enum class IntegerRule : uint8_t { Any, NotNegative, KeyBufferSize, NestingLimit };

struct IntegerSetting {
  SettingId id;
  int32_t Settings::*member;
  IntegerRule rule;
};

// VideoMode, MBlockSize, Autorder and BackgroundTick have no member of their own and live in
// others.
constexpr IntegerSetting kIntegerSettings[] = {
    {SettingId::Decimals, &Settings::Decimals, IntegerRule::NotNegative},
    {SettingId::Epoch, &Settings::Epoch, IntegerRule::NotNegative},
    {SettingId::KeyBufferSize, &Settings::KeyBufferSize, IntegerRule::KeyBufferSize},
    {SettingId::Margin, &Settings::Margin, IntegerRule::NotNegative},
    {SettingId::Message, &Settings::Message, IntegerRule::NotNegative},
    {SettingId::EventMask, &Settings::EventMask, IntegerRule::Any},
    {SettingId::VideoMode, nullptr, IntegerRule::NotNegative},
    {SettingId::MBlockSize, nullptr, IntegerRule::NotNegative},
    {SettingId::Autorder, nullptr, IntegerRule::NotNegative},
    {SettingId::ShareOverride, &Settings::ShareOverride, IntegerRule::NotNegative},
    {SettingId::ErrorNestingLimit, &Settings::ErrorNestingLimit, IntegerRule::NestingLimit},
    {SettingId::RecordLockScheme, &Settings::RecordLockScheme, IntegerRule::NotNegative},
    {SettingId::BackgroundTick, nullptr, IntegerRule::NotNegative},
};

// The value to store, or nullopt when the rule refuses the converted number.
std::optional<int32_t> ApplyIntegerRule(IntegerRule rule, int32_t n) {
  // For example, KeyBufferSize keeps 0, raises 5 and -3 to 16 and lowers 10000 to 4096;
  // NestingLimit turns 0 into 8 and refuses -1.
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
  // Reached only for a rule value outside the enum.
  return std::nullopt;
}

SetResult SetInteger(const IntegerSetting& rule, const Value* newValue) {
  Settings& settings = TheSettings();
  SetResult result{Value::Integer(ReadInteger(settings, Number(rule.id), rule.member))};
  if (!newValue) return result;
  std::optional<int32_t> converted = IntegerFromValue(*newValue);
  // Only the nesting limit refuses a value of the wrong kind; the others ignore it.
  if (!converted) {
    // A conversion failure counts as a refusal only for the nesting limit.
    result.refused = rule.rule == IntegerRule::NestingLimit;
    return result;
  }
  std::optional<int32_t> stored = ApplyIntegerRule(rule.rule, *converted);
  if (!stored) {
    // A number the rule rejects, such as -1 under NotNegative, is refused and nothing is stored.
    result.refused = true;
    return result;
  }
  WriteInteger(settings, Number(rule.id), rule.member, *stored);
  // The key queue is resized to the stored, already clamped, size, and only when a console has set
  // the hook.
  if (rule.rule == IntegerRule::KeyBufferSize && ConsoleHooks().resizeKeyQueue) {
    ConsoleHooks().resizeKeyQueue(*stored);
  }
  return result;
}

// The number paired with each keyword is what gets stored.
constexpr Keyword kCaseKeywords[] = {{"MIXED", 0}, {"LOWER", 1}, {"UPPER", 2}};
constexpr Keyword kTraceStackKeywords[] = {{"NONE", 0}, {"CURRENT", 1}, {"ALL", 2}};
constexpr Keyword kSetting113Keywords[] = {{"INLINE", 0}, {"DETACHED", 1}};

struct KeywordSetting {
  SettingId id;
  int32_t Settings::*member;
  std::span<const Keyword> keywords;
  bool keywordsOnly;  // numbers are refused too
};

constexpr KeywordSetting kKeywordSettings[] = {
    {SettingId::TraceStack, nullptr, kTraceStackKeywords, false},
    {SettingId::FileNameCase, &Settings::FileNameCase, kCaseKeywords, false},
    {SettingId::DirNameCase, &Settings::DirNameCase, kCaseKeywords, false},
    {SettingId::Setting113, nullptr, kSetting113Keywords, true},
};

std::optional<int32_t> KeywordFromValue(const KeywordSetting& rule, const Value& value) {
  // Text goes to MatchKeyword; when it yields no number, the value is refused.
  if (value.isText()) return MatchKeyword(value.text, rule.keywords);
  // Setting113 takes only keywords; for the other keyword settings, any value that is neither a
  // number nor a date is refused, logicals and NIL included.
  if (rule.keywordsOnly || !(value.isNumber() || value.isDate())) return std::nullopt;
  int32_t n = *IntegerFromValue(value);
  // A negative number is refused, and any other number is stored as given, even one beyond the
  // keyword list.
  return n < 0 ? std::nullopt : std::optional<int32_t>(n);
}

SetResult SetKeyword(const KeywordSetting& rule, const Value* newValue) {
  Settings& settings = TheSettings();
  SetResult result{Value::Integer(ReadInteger(settings, Number(rule.id), rule.member))};
  if (!newValue) return result;
  if (std::optional<int32_t> converted = KeywordFromValue(rule, *newValue)) {
    WriteInteger(settings, Number(rule.id), rule.member, *converted);
  } else {
    // Keyword settings refuse every value they cannot use, unlike logical ones.
    result.refused = true;
  }
  return result;
}

// ---- text ----------------------------------------------------------------

struct TextSetting {
  SettingId id;
  std::string Settings::*member;
  size_t maxLength;
  bool ignoresNil;
  // Runs after each accepted value to update what depends on the text; append comes from the
  // call's extra argument.
  void (*afterChange)(Settings& settings, bool append);
};

constexpr TextSetting kTextSettings[] = {
    {SettingId::DateFormat, &Settings::DateFormat, kMaxText, false,
     [](Settings& s, bool) { s.century = CenturyFromDateFormat(s.DateFormat); }},
    {SettingId::Path, &Settings::Path, kMaxText, false,
     [](Settings& s, bool) { s.searchList = SearchListFromPath(s.Path); }},
    {SettingId::Default, &Settings::Default, kMaxText, false, nullptr},
    {SettingId::Device, &Settings::Device, kMaxText, true, [](Settings&, bool) { ApplyDevice(); }},
    {SettingId::Delimchars, &Settings::Delimchars, kMaxText, false, nullptr},
    {SettingId::MFileExt, nullptr, kMaxText, false, nullptr},
    {SettingId::TraceFile, nullptr, kMaxShortText, false,
     [](Settings& s, bool append) {
       // The name is read back from others, where SetText has just stored it, already cut to
       // kMaxShortText.
       TouchTraceFile(s.others[Number(SettingId::TraceFile)].text, append);
     }},
    {SettingId::PrinterJob, nullptr, kMaxText, false, nullptr},
};

SetResult SetText(const TextSetting& rule, const Value* newValue, bool append) {
  Settings& settings = TheSettings();
  const std::string& current =
      rule.member ? settings.*rule.member : Other(settings, Number(rule.id)).text;
  SetResult result{Value::Text(current)};
  if (!newValue) return result;
  // NIL clears the text unless the setting ignores NIL (Device does); any other non-text value is
  // ignored without refusal.
  if (newValue->isNil() ? rule.ignoresNil : !newValue->isText()) return result;

  // Overlong text is cut, e.g. a 300-character trace file name keeps its first 255.
  std::string text = newValue->isNil() ? std::string() : newValue->text.substr(0, rule.maxLength);
  if (rule.member) {
    settings.*rule.member = std::move(text);
  } else {
    settings.others[Number(rule.id)] = Value::Text(std::move(text));
  }
  // Runs on every accepted value, even when the text is the same as before.
  if (rule.afterChange) rule.afterChange(settings, append);
  return result;
}

// ---- character and specials ----------------------------------------------

SetResult SetPathSeparator(const Value* newValue) {
  Settings& settings = TheSettings();
  // Only the first character of a new text is kept; empty text or another kind of value changes
  // nothing.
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
  // Only EN, in any case, is accepted, and it is stored as "EN"; any other value is ignored
  // without refusal.
  if (newValue && newValue->isText() && EqualsIgnoringCase(newValue->text, kEnglish)) {
    settings.MessageLanguage = std::string(kEnglish);
  }
  return result;
}

SetResult SetEolSetting(const Value* newValue) {
  Settings& settings = TheSettings();
  // try_emplace seeds the CR LF default only when the setting has no entry yet, so a value stored
  // by an earlier SET is kept.
  auto [entry, created] = settings.others.try_emplace(Number(SettingId::EolSetting),
                                                      Value::Text(std::string(kConsoleLineEnding)));
  SetResult result{entry->second};
  // The new value is stored as it is, whatever its kind.
  if (newValue) entry->second = *newValue;
  return result;
}

SetResult SetErrorLogFile(const Value* newValue, const Value* extra) {
  Settings& settings = TheSettings();
  // The answer is a two-element array holding the file name and the append flag.
  SetResult result{
      Value::Array({Value::Text(settings.ErrorLogFile), Value::Logical(settings.ErrorLogAppend)})};
  if (!newValue || !newValue->isText()) return result;
  settings.ErrorLogFile = newValue->text.substr(0, kMaxShortText);
  // The append flag changes only when extra is logical; otherwise it keeps its old setting.
  if (extra && extra->isLogical()) settings.ErrorLogAppend = extra->logical;
  return result;
}

SetResult SetOutputFile(int32_t number, const Value* newValue, const Value* extra) {
  // The previous name is read before ChangeOutputFile can replace the file.
  SetResult result{OutputFileName(number)};
  if (newValue) ChangeOutputFile(number, *newValue, AppendRequested(extra));
  return result;
}

// ---- dispatch ------------------------------------------------------------

template <typename Rule, size_t N>
const Rule* Find(const Rule (&rules)[N], int32_t number) {
  // Linear search by number; the first rule whose id matches is used.
  for (const Rule& rule : rules) {
    if (Number(rule.id) == number) return &rule;
  }
  return nullptr;
}

SetResult SetByNumber(int32_t number, const Value* newValue, const Value* extra) {
  // The tables are tried in this order, so an id present in two tables would be handled by the
  // earlier one.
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
  // Non-numbers, negative numbers and numbers above INT32_MAX all become 0.
  if (!number.isNumber()) return 0;
  const int64_t n = number.asInteger();
  return (n < 0 || n > INT32_MAX) ? 0 : static_cast<int32_t>(n);
}

Value RunSet(const Value& number, const Value* newValue, const Value* extra) {
  // Holds SET on the procedure chain while the call runs.
  ProcFrame frame("SET");
  SetResult result = SetByNumber(SettingNumber(number), newValue, extra);
  // refused is set only after a new value was given, so dereferencing newValue below never meets
  // null; the handler's answer is discarded and the setting keeps its value.
  if (result.refused) {
    // The handler's answer changes nothing: the setting keeps its value.
    (void)raiseBaseError(kGenCodeArgument, kSubCodeBadSetting, std::nullopt, "SET",
                         {number, *newValue});
  }
  // The previous value is returned whether or not the new one was taken.
  return std::move(result.previous);
}

}  // namespace
}  // namespace vk

namespace vk::ops {

// With only the number, SET just queries the setting.
Value SET(const Value& number) { return RunSet(number, nullptr, nullptr); }

Value SET(const Value& number, const Value& newValue) { return RunSet(number, &newValue, nullptr); }

// extra is read only by the output-file settings, by the text settings as their append flag, and
// by the error log as its append flag.
Value SET(const Value& number, const Value& newValue, const Value& extra) {
  return RunSet(number, &newValue, &extra);
}

}  // namespace vk::ops
