/*
 * Creates a folder and its missing parents, parents first, and enters each one as the process's
 * current directory. Whether a folder already exists is tested by trying to enter it.
 */
#include "batch/CreateFolderPath.h"

#include <filesystem>
#include <system_error>

namespace {

bool EnterFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::current_path(path, ec);
    return !ec;
}

} // namespace

int CreateFolderPath(const std::string& given) {
    std::string path = given;
    // Dropping a trailing '/' lets rfind below find the separator before the last folder name.
    if (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    // A folder that already exists is entered and answers -1.
    if (!path.empty() && EnterFolder(path)) {
        return -1;
    }
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return -1;
    }
    // A folder right below the root has no parent to make first.
    if (slash > 0) {
        const std::string parent = path.substr(0, slash);
        // The parent's answer is ignored because a parent that already existed answers -1 too. The
        // is_directory check decides instead.
        CreateFolderPath(parent);
        std::error_code ec;
        if (!std::filesystem::is_directory(parent, ec)) {
            return -1;
        }
    }
    std::error_code ec;
    if (!std::filesystem::create_directory(path, ec) || ec) {
        return -1;
    }
    return EnterFolder(path) ? 0 : -1;
}
