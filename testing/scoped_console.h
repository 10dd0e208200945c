// The console started on a fake terminal for the length of a test, and
// ended again after it.
#pragma once

#include "platform/terminal.h"
#include "testing/fake_terminal.h"

namespace vk {

class ScopedConsole {
 public:
  explicit ScopedConsole(FakeTerminal& terminal);
  ~ScopedConsole();
  ScopedConsole(const ScopedConsole&) = delete;
  ScopedConsole& operator=(const ScopedConsole&) = delete;

 private:
  platform::ScopedTerminal installed_;
};

}  // namespace vk
