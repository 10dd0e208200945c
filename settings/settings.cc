#include "settings/settings.h"

namespace vk {

Settings& TheSettings() {
  static Settings settings;
  return settings;
}

void ResetSettings() { TheSettings() = Settings{}; }

ConsoleSettingHooks& ConsoleHooks() {
  static ConsoleSettingHooks hooks;
  return hooks;
}

}  // namespace vk
