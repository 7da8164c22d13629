#pragma once
// A file named when the program starts is read on a thread of its own while
// the windows are made, so that its reader later finds the bytes in memory
// instead of copying them from the disk then.

#include <cstddef>
#include <string>

#include "platform/File.h"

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

// Drops bytes read ahead and not taken (the program's first open is over:
// the file was of another form, or could not be opened).
void DropPreloadedFile();

}  // namespace pf
