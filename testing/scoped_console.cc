/*
 * Installs the fake terminal before starting the console. The console is ended in the destructor
 * body, while the terminal member is still installed.
 */
#include "testing/scoped_console.h"

#include "console/console.h"

namespace vk {

ScopedConsole::ScopedConsole(FakeTerminal& terminal) : installed_(terminal) { ConsoleStart(); }

ScopedConsole::~ScopedConsole() { ConsoleEnd(); }

}  // namespace vk
