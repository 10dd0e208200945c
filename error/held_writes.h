// Writes held back so that several can go to a file with one system call (the
// table engine holds back records it has left, table/record_window.h).
//
// Whatever the user can see next, and the end of the process, must find them
// in the file: the error launch writes them before it calls a handler,
// fatalError before its report, and the cancel check before it reports the
// cancel. A failure is not raised here; what could not be written stays held
// and its owner reports it at its next write (a move, commit or close).
#pragma once

namespace vk {

using HeldWritesFlush = void (*)();

// Installed by the owner of the held writes; nullptr when there is none.
void SetHeldWritesFlush(HeldWritesFlush flush);

// Writes whatever is held back; nothing when no owner is installed.
void WriteHeldWrites();

}  // namespace vk
