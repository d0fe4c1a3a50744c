/*
 * Wraps dlopen, dlsym and dlclose. Each failure's loader text is stored per thread for
 * lastLibraryError, and a success leaves the earlier text in place.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

namespace {
thread_local std::string t_lastError;

void keepLoaderError() {
    const char* text = ::dlerror();
    // A null result has no text, so an empty string is stored.
    t_lastError = text != nullptr ? text : "";
}
} // namespace

LibraryHandle loadSharedLibrary(const char* path) {
    if (path == nullptr || *path == '\0') {
        t_lastError = "no library path";
        return nullptr;
    }
    // Local symbols: the library's own names never stand in for the program's.
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        keepLoaderError();
    }
    return handle;
}

void* findLibraryExport(LibraryHandle library, const char* name) {
    if (library == nullptr || name == nullptr) {
        return nullptr;
    }
    ::dlerror();
    void* symbol = ::dlsym(library, name);
    if (symbol == nullptr) {
        keepLoaderError();
    }
    return symbol;
}

void unloadSharedLibrary(LibraryHandle library) {
    if (library != nullptr) {
        ::dlclose(library);
    }
}

std::string lastLibraryError() {
    return t_lastError;
}

} // namespace platform
