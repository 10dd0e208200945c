// Counts the changes of what a field name can stand for: another current
// number, an area created or released, a table opened or closed. It only
// grows, from 1, so a remembered count tells whether a lookup still holds.
#pragma once

#include <cstdint>

namespace vk {

uint64_t WorkAreaChanges();
void NoteWorkAreaChange();

}  // namespace vk
