#include "platform/IniFileAccess.h"

#include "platform/FileAccess.h"
#include "platform/FileLock.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace platform {

namespace {

std::optional<std::string> readWholeFile(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Where a chain of symbolic links ends (the path itself when it is no link). A link that
// points nowhere gives the path it points to, which the write then creates.
std::string finalPathOf(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path current(path);
    std::error_code ec;
    // As the system does, a chain longer than this is taken as a loop.
    for (int hops = 0; hops < 40 && fs::is_symlink(current, ec); ++hops) {
        const fs::path next = fs::read_symlink(current, ec);
        if (ec) {
            break;
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current.lexically_normal().string();
}

} // namespace

IniDocument readIniFile(const std::string& path) {
    const std::optional<std::string> text = readWholeFile(path);
    return IniDocument::parse(text ? *text : std::string());
}

std::optional<std::string> readIniValue(const std::string& path, const std::string& section,
                                        const std::string& key) {
    return readIniFile(path).value(section, key);
}

std::string cutToBuffer(const std::string& text, std::size_t bufferSize) {
    if (bufferSize == 0) {
        return {};
    }
    return text.substr(0, std::min(text.size(), bufferSize - 1));
}

std::vector<std::string> keyNamesThatFit(const std::vector<std::string>& names,
                                         std::size_t bufferSize) {
    std::vector<std::string> fitting;
    // One zero ends the whole list.
    std::size_t room = bufferSize == 0 ? 0 : bufferSize - 1;
    for (const std::string& name : names) {
        if (name.size() + 1 > room) {
            break;
        }
        room -= name.size() + 1;
        fitting.push_back(name);
    }
    return fitting;
}

std::string readIniString(const std::string& path, const std::string& section,
                          const std::string& key, const std::string& defaultValue,
                          std::size_t bufferSize) {
    const std::optional<std::string> value = readIniValue(path, section, key);
    return cutToBuffer(value ? *value : defaultValue, bufferSize);
}

std::vector<std::string> readIniKeyNames(const std::string& path, const std::string& section,
                                         std::size_t bufferSize) {
    return keyNamesThatFit(readIniFile(path).keyNames(section), bufferSize);
}

bool writeIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A symlinked file keeps its link: the file it points to is the one rewritten.
    const std::string target = finalPathOf(path);
    const bool existed = fs::exists(target, ec);
    if (existed && !fs::is_regular_file(target, ec)) {
        // A folder or a device of that name: do not replace what we cannot read.
        return false;
    }
    // Read, change and replace under one lock, so that two programs saving at once each
    // see the other's change. The lock is on the file itself; a writer that got it on a
    // file another writer has just replaced takes it again on the new one.
    FileLock lock;
    for (;;) {
        if (lock.lock(target) != FileLock::Result::Taken) {
            return false;
        }
        if (lock.holdsFileAt(target)) {
            break;
        }
    }
    // Taking the lock made the file when it was missing; a write that fails takes it away.
    const auto giveUp = [&] {
        if (!existed && fs::file_size(target, ec) == 0) {
            fs::remove(target, ec);
        }
        return false;
    };
    const std::optional<std::string> old = readWholeFile(target);
    if (!old) {
        return giveUp();
    }
    IniDocument document = IniDocument::parse(*old);
    if (!document.setValue(section, key, value)) {
        return giveUp();
    }
    const fs::perms kept =
        existed ? fs::status(target, ec).permissions() : defaultFilePermissions();
    if (!replaceFileContent(target, document.text(), kept)) {
        return giveUp();
    }
    return true;
}

} // namespace platform
