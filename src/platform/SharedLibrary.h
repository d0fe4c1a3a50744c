#pragma once
// Loading a shared library at run time and finding its exports by name.

#include <string>

namespace platform {

using LibraryHandle = void*;

// Loads the library at `path`, resolving all its symbols now. Answers nullptr when it
// cannot be loaded; lastLibraryError() then tells why.
LibraryHandle loadSharedLibrary(const char* path);

// The address of the export `name`, or nullptr when the library has none.
void* findLibraryExport(LibraryHandle library, const char* name);

// Unloads the library (when the handle is not null).
void unloadSharedLibrary(LibraryHandle library);

// The loader's description of the last failure in this thread, empty when there is none.
std::string lastLibraryError();

} // namespace platform
