#include "table/area_changes.h"

namespace vk {
namespace {

// No first-use check: every field read and store asks.
constinit uint64_t areaChanges = 1;

}  // namespace

uint64_t WorkAreaChanges() { return areaChanges; }

void NoteWorkAreaChange() { ++areaChanges; }

}  // namespace vk
