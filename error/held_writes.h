// Writes held back so that several can go to a file with one system call (the
// table engine holds back records it has left, table/record_window.h).
//
// Whatever the user can see next, and the end of the process, must find them
// in the file: the error launch writes them before it calls a handler and the
// cancel check before it reports the cancel. There a failure is raised as the
// write error of the held write that failed, as if it had been made on its
// own, so holding writes back never changes what a failure looks like.
// fatalError writes them quietly before its report: nothing may be raised
// there, and what cannot be written is lost with the process.
#pragma once

namespace vk {

enum class HeldWriteFailure { Raise, Ignore };
using HeldWritesFlush = void (*)(HeldWriteFailure onFailure);

// Installed by the owner of the held writes; nullptr when there is none.
void SetHeldWritesFlush(HeldWritesFlush flush);

// Writes whatever is held back; nothing when no owner is installed. A
// failure is raised, and a quit asked for there unwinds from here.
void WriteHeldWrites();
// The same for the moments where nothing may be raised.
void WriteHeldWritesQuietly();

}  // namespace vk
