#pragma once
// The resource files built into the program: resource scripts (*.rc) and the
// images they name, each under its path relative to the resources folder.
#include <cstddef>

namespace res {

struct EmbeddedFile {
    const char* name;            // e.g. "foundation.rc", "images/open.bmp"
    const unsigned char* data;   // the file's bytes, followed by one 0 byte
    std::size_t size;            // without the trailing 0
};

// The table ends with an entry whose name is null.
const EmbeddedFile* EmbeddedFiles();

}  // namespace res
