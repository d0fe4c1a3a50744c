/*
 * Reads the zero-ended "name=folder" list into pairs, and keeps the most recent list in a shared
 * place guarded by one mutex, so that remember and current can be called from different threads.
 */
#include "AccessPaths.h"

#include <cstring>
#include <mutex>

std::optional<AccessPathList> parseAccessPaths(const char* list, std::size_t limit) {
    if (list == nullptr) {
        return std::nullopt;
    }
    AccessPathList paths;
    std::size_t at = 0;
    while (at < limit) {
        // A text whose zero lies outside the limit makes the whole list unreadable. Example: a=/x,
        // b=/y and the closing empty text take 11 bytes; limit 11 answers two pairs, while limit
        // 10 runs out before the empty text and answers nothing.
        const void* zero = std::memchr(list + at, '\0', limit - at);
        if (zero == nullptr) {
            return std::nullopt;
        }
        const std::size_t length = static_cast<const char*>(zero) - (list + at);
        if (length == 0) {
            return paths;
        }
        const std::string text(list + at, length);
        // Only the first '=' splits, so a folder may hold '=' and the folder may be empty;
        // repeated names are all kept, in order.
        const auto equals = text.find('=');
        if (equals == std::string::npos || equals == 0) {
            return std::nullopt;
        }
        paths.emplace_back(text.substr(0, equals), text.substr(equals + 1));
        at += length + 1;
    }
    return std::nullopt;
}

namespace accesspaths {

namespace {
std::mutex g_mutex;
AccessPathList g_current;
} // namespace

void remember(AccessPathList list) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_current = std::move(list);
}

AccessPathList current() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Answers a copy, so the caller's list stays as it is when remember is called again later.
    return g_current;
}

} // namespace accesspaths
