/*
 * Finds the user's videos folder: reads user-dirs.dirs from the XDG config folder, takes its
 * XDG_VIDEOS_DIR assignment through parseVideosFolder, and falls back to ~/Videos when the file is
 * absent or yields nothing. Parsing skips blank and comment lines, strips shell-style quotes and
 * escapes, expands $HOME and drops trailing slashes.
 */
#include "platform/UserDirs.h"

#include "platform/FileAccess.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        // All blanks, or nothing at all, gives an empty view.
        return {};
    }
    // For two spaces, "ab", a space and a tab: first is 2, the last non-blank is 3, so the length
    // is 2 and the result is "ab".
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The value of a shell assignment as the dirs file writes it: in double quotes, with
// backslash escapes; a value without quotes is taken as it stands.
std::string unquoted(std::string_view value) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
        return std::string(value);
    }
    value = value.substr(1, value.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash drops itself and keeps the next character as it stands; a backslash at the
        // very end is kept.
        if (value[i] == '\\' && i + 1 < value.size()) {
            ++i;
        }
        out += value[i];
    }
    return out;
}

std::string withoutTrailingSlashes(std::string path) {
    // Stops at one character, so "/" stays the root rather than becoming empty.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// home followed by rest ("/..."), without a doubled slash when home is the root.
std::string underHome(const std::string& home, std::string_view rest) {
    const std::string base = withoutTrailingSlashes(home);
    // Home "/" with "/Videos" gives "/Videos"; home "/home/u/" gives "/home/u/Videos".
    return (base == "/" ? std::string() : base) + std::string(rest);
}

} // namespace

std::string parseVideosFolder(std::string_view dirsFileText, const std::string& home) {
    std::istringstream lines{std::string(dirsFileText)};
    std::string line;
    while (std::getline(lines, line)) {
        const std::string_view body = trimmed(line);
        if (body.empty() || body.front() == '#') {
            continue;
        }
        const std::size_t equals = body.find('=');
        if (equals == std::string_view::npos ||
            trimmed(body.substr(0, equals)) != "XDG_VIDEOS_DIR") {
            continue;
        }
        const std::string value = unquoted(trimmed(body.substr(equals + 1)));
        if (value == "$HOME" || value == "$HOME/") {
            // The file's way of saying the folder is switched off: the home folder serves.
            return withoutTrailingSlashes(home);
        }
        if (value.starts_with("$HOME/")) {
            // substr(5) keeps the slash: "$HOME/Movies" becomes "/Movies" appended to home.
            return withoutTrailingSlashes(underHome(home, value.substr(5)));
        }
        if (value.starts_with("/")) {
            return withoutTrailingSlashes(value);
        }
        // The first XDG_VIDEOS_DIR line decides; a relative value answers empty rather than
        // looking at later lines.
        return {};
    }
    return {};
}

std::string userVideosFolder() {
    const std::string home = homeFolder();
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME is used; an unset, empty or relative one falls back to
    // ~/.config.
    const std::string configFolder = (configHome != nullptr && *configHome == '/')
                                         ? std::string(configHome)
                                         : underHome(home, "/.config");
    std::ifstream in(configFolder + "/user-dirs.dirs", std::ios::binary);
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        std::string folder = parseVideosFolder(text.str(), home);
        // An empty answer means no usable entry, so the default below applies.
        if (!folder.empty()) {
            return folder;
        }
    }
    return underHome(home, "/Videos");
}

} // namespace platform
