/*
 * Keeps the installed terminal in one function-local static pointer that starts at the native
 * terminal; each ScopedTerminal swaps in another and puts back the one it replaced when destroyed.
 */
#include "platform/terminal.h"

namespace vk::platform {
namespace {

Terminal*& Installed() {
  static Terminal* installed = &NativeTerminal();
  return installed;
}

}  // namespace

Terminal& TheTerminal() { return *Installed(); }

ScopedTerminal::ScopedTerminal(Terminal& terminal) : previous_(Installed()) {
  Installed() = &terminal;
}

ScopedTerminal::~ScopedTerminal() { Installed() = previous_; }

}  // namespace vk::platform
