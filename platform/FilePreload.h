#pragma once
// A file named when the program starts is read on a thread of its own while
// the windows are made, so that its reader later finds the bytes in memory
// instead of copying them from the disk then.

#include <cstddef>
#include <string>

#include "platform/File.h"
#include "platform/FileIdentity.h"

namespace pf {

// Starts reading the whole file at the path into a page block, on a thread.
// Nothing happens for a path that names no regular file, or a file over
// 4 GiB. One file at a time: a second call drops the first one's bytes.
void PreloadFile(const std::string& path);

// The preloaded bytes, when the open file is the one read (the same device,
// inode, size, and modification and change times as when it was read, so a
// file replaced or written since is read again): waits for the reading to
// end, hands over the bytes and their count, and answers true. Either way
// the preload is over: later calls answer false.
bool TakePreloaded(const BinaryFile& file, PageBlock& bytes, std::size_t& size);

// Whether a reading started by PreloadFile is still under way: TakePreloaded
// would wait for it now.
bool PreloadUnderWay();

// Drops bytes read ahead and not taken (the program's first open is over:
// the file was of another form, or could not be opened).
void DropPreloadedFile();

// For a reader of a named file on another thread, who later asks whether
// what it read is still the file under that name.
//
// The identity of the regular file at the path now (links followed): false
// for a path that names none.
bool IdentityOfPath(const std::string& path, FileIdentity& identity);
// The moment now on the clock the file times are kept with: a file whose
// times are before the moment a reading began was not written while it was
// read (a write within one tick of the clock leaves the times as they were).
struct timespec FileClockNow();
bool WrittenBefore(const FileIdentity& identity, const struct timespec& moment);

}  // namespace pf
