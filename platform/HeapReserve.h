#pragma once
// Room on the heap for the open of a large map named when the program
// starts, with its pages made on a side thread while the windows are made,
// so that the open does not stop at a page fault for each new page.

#include <functional>
#include <string>

namespace pf {

// For a regular file of at least a megabyte: takes room on the heap in
// proportion to the file's size and frees it at once, below a small block
// that stays until EndHeapReserve, so that the allocator keeps the room for what is allocated
// next instead of giving it back to the system. Its pages are not made yet.
// Does nothing a second time or under the address sanitizer.
//
// The map's read into its process runs on a thread of its own (the
// reader's): that thread is started here, with room of its own heap set
// aside the same way, for the task RunInReadersRoom gives it, and one more
// that makes that room's pages at once, ahead of the read (a child made by
// a fork meanwhile does not share them, see MakeReadersPagesWhile).
void ReserveHeapFor(const std::string& path);

// Runs the task on the reader's thread, whose room's pages are made with
// the main thread's (or are being made), and frees that room after it:
// true. False when there is no such thread (no room was set aside, a task
// was given already, or the reserve is over): the caller runs the task
// elsewhere.
bool RunInReadersRoom(std::function<void()> task);

// On the reader's thread, in its task: makes the pages of the reader's own
// room, a step at a time from its start, for as long as `waiting` answers
// true (the task waits for something meanwhile, such as its file's bytes,
// or the process to read them into), so that what the task then allocates
// finds them made. A later call goes on where the last one stopped. A
// child made by a fork while the reader has its room does not share the
// room, so these pages may be made before anything forks. Elsewhere, or
// with no room, does nothing.
void MakeReadersPagesWhile(const std::function<bool()>& waiting);

// Makes the pages of the room reserved, and then those of the reader's room
// where its own maker could not start (a call on a side thread; the main
// thread may allocate in the room meanwhile: a page made already is left as
// it is). Call it after anything that forks the process, such as the bus
// library's try to start a session bus: after a fork each page written
// before it faults again when next written. A room freed meanwhile
// (EndHeapReserve, or the reader's end) is left alone. Does nothing a
// second time.
void MakeReservedPages();

// The open the room was for is over (its map painted, or the open failed):
// frees the block that held the room, so that the allocator may give what
// is left of it back to the system as it would have. A reader's thread that
// was given no task leaves, with its room.
void EndHeapReserve();

}  // namespace pf
