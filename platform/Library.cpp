/*
 * Wraps the system's dynamic loader behind an opaque handle. A failed load leaves its reason in a
 * string of the calling thread, which LastLibraryError returns; a later success does not clear it.
 */
#include "platform/Library.h"

#include <dlfcn.h>

#include <cstdio>

#include "platform/Text_qt.h"

namespace pf {
namespace {
thread_local std::string t_lastError;
}

LibraryHandle LoadLibraryFile(std::string_view fullPath, LibraryLifetime lifetime) {
    const std::string native = ToNativePath(fullPath);
    // The loader would search its own path for a name without a slash, so the path must start at
    // the root before it gets there.
    if (native.empty() || native[0] != '/') {
        t_lastError = "not an absolute path";
        return nullptr;
    }
    // RTLD_LOCAL keeps one library's names from resolving another's.
    int flags = RTLD_NOW | RTLD_LOCAL;
    // With this flag the code stays mapped even after FreeLibraryFile has closed the last handle.
    if (lifetime == LibraryLifetime::kProgram) flags |= RTLD_NODELETE;
    void* handle = ::dlopen(native.c_str(), flags);
    if (handle == nullptr) {
        const char* message = ::dlerror();
        t_lastError = message != nullptr ? message : "cannot load";
        return nullptr;
    }
    // Outside code runs in the program from now on: the log says whose.
    std::fprintf(stderr, "quarvin: loaded library %s\n", native.c_str());
    return static_cast<LibraryHandle>(handle);
}

void* FindLibraryEntry(LibraryHandle library, const char* name) {
    if (library == nullptr || name == nullptr) return nullptr;
    ::dlerror();
    return ::dlsym(static_cast<void*>(library), name);
}

bool FreeLibraryFile(LibraryHandle library) {
    if (library == nullptr) return false;
    return ::dlclose(static_cast<void*>(library)) == 0;
}

std::string LastLibraryError() {
    return t_lastError;
}

}  // namespace pf
