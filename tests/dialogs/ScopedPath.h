#pragma once
// PATH set to another value for a scope, so that programs named without a folder
// ("xdg-open", "ffmpeg") are looked up where a test wants them.

#include <cstdlib>
#include <string>

class ScopedPath {
public:
    explicit ScopedPath(const std::string& path) {
        const char* old = std::getenv("PATH");
        m_old = old != nullptr ? old : "";
        ::setenv("PATH", path.c_str(), 1);
    }
    ~ScopedPath() { ::setenv("PATH", m_old.c_str(), 1); }
    ScopedPath(const ScopedPath&) = delete;
    ScopedPath& operator=(const ScopedPath&) = delete;

    // The current PATH with the folder put first.
    static std::string WithFirst(const std::string& folder) {
        const char* path = std::getenv("PATH");
        return folder + ":" + (path != nullptr ? path : "");
    }

private:
    std::string m_old;
};
