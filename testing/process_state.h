// The process-wide state of the system as start-up leaves it, for tests that
// run one piece of the tool after another in one process.
#pragma once

namespace vk {

// Settings at their defaults, a clean run state and command line, an empty
// procedure chain, no error handler installed, the network-error flag
// cleared, and the default table drivers registered. Tables still open are
// not closed here (closing can raise an error): close them first.
void ResetProcessState();

}  // namespace vk
