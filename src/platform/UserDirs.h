#pragma once

#include <string>
#include <string_view>

namespace platform {

// The folder that the user's dirs file (user-dirs.dirs) names for XDG_VIDEOS_DIR, with
// "$HOME" expanded to home; empty when the file names none or names it in a form the file's
// rules do not allow (only "$HOME/..." and absolute paths are).
std::string parseVideosFolder(std::string_view dirsFileText, const std::string& home);

// The user's videos folder: from $XDG_CONFIG_HOME/user-dirs.dirs (default
// ~/.config/user-dirs.dirs), else ~/Videos. Whether it exists is not looked at.
std::string userVideosFolder();

} // namespace platform
