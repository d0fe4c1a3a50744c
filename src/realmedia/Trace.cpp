/*
 * Keeps one trace file for the whole process behind a mutex. Each open closes the previous file
 * and issues a new token, so an owner whose file was replaced cannot close its successor's file.
 */
#include "Trace.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace trace {

namespace {
std::mutex g_mutex;
std::FILE* g_file = nullptr;
std::uint64_t g_token = 0;
} // namespace

std::uint64_t openFile(const std::string& path) {
    // "a" appends; "e" asks glibc to set close-on-exec on the descriptor.
    std::FILE* file = std::fopen(path.c_str(), "ae");
    if (file == nullptr) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_file != nullptr) {
        std::fclose(g_file);
    }
    g_file = file;
    return ++g_token;
}

void closeFile(std::uint64_t token) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_file != nullptr && token == g_token) {
        std::fclose(g_file);
        g_file = nullptr;
    }
}

void write(const std::string& line) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_file == nullptr) {
        return;
    }
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) != nullptr) {
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    }
    std::fprintf(g_file, "%s %s\n", stamp, line.c_str());
    // Flushed after each line so the file holds every line written so far.
    std::fflush(g_file);
}

} // namespace trace
