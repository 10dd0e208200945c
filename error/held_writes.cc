/*
 * Keeps the one installed flush in a function-local static; both writes pass it their failure
 * mode, and do nothing while none is installed.
 */
#include "error/held_writes.h"

namespace vk {

namespace {

HeldWritesFlush& Flush() {
  static HeldWritesFlush flush = nullptr;
  return flush;
}

}  // namespace

void SetHeldWritesFlush(HeldWritesFlush flush) { Flush() = flush; }

void WriteHeldWrites() {
  if (Flush() != nullptr) Flush()(HeldWriteFailure::Raise);
}

void WriteHeldWritesQuietly() {
  if (Flush() != nullptr) Flush()(HeldWriteFailure::Ignore);
}

}  // namespace vk
