/*
 * Keeps the one process-wide settings table and the console hooks as function-local statics, each
 * built on first use, and supplies the defaults of the numbered settings that are kept in
 * Settings::others.
 */
#include "settings/settings.h"

namespace vk {

std::map<int32_t, Value> DefaultOtherSettings() {
  return {
      {30, Value::Logical(false)}, {38, Value::Logical(true)},  {40, Value::Integer(0)},
      {41, Value::Integer(0)},     {42, Value::Text("")},       {43, Value::Logical(false)},
      {44, Value::Logical(true)},  {45, Value::Logical(true)},  {46, Value::Integer(0)},
      {101, Value::Logical(true)}, {102, Value::Logical(true)}, {103, Value::Text("trace.log")},
      {104, Value::Integer(2)},    {109, Value::Logical(true)}, {111, Value::Logical(false)},
      {113, Value::Integer(1)},    {114, Value::Integer(0)},    {117, Value::Logical(false)},
  };
}

Settings& TheSettings() {
  static Settings settings;
  return settings;
}

// Assigning a fresh Settings refills others from DefaultOtherSettings and sets the three handles
// back to -1, without closing what they held.
void ResetSettings() { TheSettings() = Settings{}; }

ConsoleSettingHooks& ConsoleHooks() {
  static ConsoleSettingHooks hooks;
  return hooks;
}

}  // namespace vk
