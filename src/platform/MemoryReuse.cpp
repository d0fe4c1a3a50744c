#include "platform/MemoryReuse.h"

#include <malloc.h>

#include <mutex>

namespace platform {

namespace {
// Free memory kept at the top of a heap, and the size from which an allocation gets pages of
// its own (given back when freed): both above what one probe takes.
constexpr int kKeptFreeBytes = 32 * 1024 * 1024;
constexpr int kOwnPagesFromBytes = 8 * 1024 * 1024;
} // namespace

void keepFreedMemoryForReuse() {
    static std::once_flag once;
    std::call_once(once, [] {
        ::mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
        ::mallopt(M_MMAP_THRESHOLD, kOwnPagesFromBytes);
    });
}

} // namespace platform
