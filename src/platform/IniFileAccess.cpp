#include "platform/IniFileAccess.h"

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
    const bool existed = fs::exists(path, ec);
    std::optional<std::string> old = readWholeFile(path);
    if (existed && !old) {
        // A folder or an unreadable file of that name: do not replace what we cannot read.
        return false;
    }
    IniDocument document = IniDocument::parse(old ? *old : std::string());
    if (!document.setValue(section, key, value)) {
        return false;
    }
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        const std::string text = document.text();
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temporary, ec);
            return false;
        }
    }
    if (existed) {
        const fs::perms kept = fs::status(path, ec).permissions();
        if (!ec) {
            fs::permissions(temporary, kept, ec);
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

} // namespace platform
