#pragma once
// Libraries loaded at run time (component libraries, the forms generator,
// the protocol walker). A library is loaded only by its full path, never
// through the system's search path, so that only the program's own folders
// can supply code.
#include <string>
#include <string_view>

namespace pf {

struct LibraryModule;  // opaque
using LibraryHandle = LibraryModule*;

// How long a library's code stays mapped.
enum class LibraryLifetime {
    // Unmapped when the library is freed.
    kUntilFreed,
    // Mapped until the program ends, though freed: for a library that shows
    // windows, whose objects the window system may still reach after the
    // library's call has returned.
    kProgram,
};

// Loads the shared object at `fullPath` (an absolute path); null when the
// path is not absolute, the file is missing or is no loadable library.
LibraryHandle LoadLibraryFile(std::string_view fullPath,
                              LibraryLifetime lifetime = LibraryLifetime::kUntilFreed);

// The address of the entry `name`, or null when the library has none (or
// the handle is null).
void* FindLibraryEntry(LibraryHandle library, const char* name);

// Typed form: FindLibraryEntry<int (*)(void*)>(lib, "WalkFSM").
template <class Function>
Function FindLibraryEntry(LibraryHandle library, const char* name) {
    return reinterpret_cast<Function>(FindLibraryEntry(library, name));
}

// Unloads the library; its entries must not be called afterwards. Null is
// allowed and does nothing. True when a library was unloaded.
bool FreeLibraryFile(LibraryHandle library);

// The system's message on the last failed load in this thread (for logs).
std::string LastLibraryError();

}  // namespace pf
