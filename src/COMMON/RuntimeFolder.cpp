/*
 * Chooses the folder for runtime files, always answered with a trailing '/': an absolute
 * REELSMITH_RUNTIME_DIR first, then the program folder when writable, else the per-user state
 * folder. The override and the state folder are created on the way, and a failed creation is
 * ignored through the error code.
 */
#include "COMMON/RuntimeFolder.h"

#include "COMMON/AppFolder.h"
#include "platform/FileAccess.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string GetUserStateFolder() {
    // Only an absolute XDG_STATE_HOME counts; unset, empty or relative values fall back to the
    // home folder's .local/state.
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base = (state != nullptr && *state == '/')
                           ? std::string(state)
                           : platform::homeFolder() + "/.local/state";
    return base + "/reelsmith/";
}

std::string GetRuntimeFolder() {
    const char* chosen = std::getenv("REELSMITH_RUNTIME_DIR");
    if (chosen != nullptr && *chosen == '/') {
        std::string folder = chosen;
        // back() cannot meet an empty string here, since the value starts with '/'.
        if (folder.back() != '/') {
            folder += '/';
        }
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        return folder;
    }
    return WritableFolderOrStateFolder(GetAppFolder());
}

std::string WritableFolderOrStateFolder(const std::string& folder) {
    if (platform::isWritableFolder(folder)) {
        return folder;
    }
    std::string state = GetUserStateFolder();
    std::error_code ec;
    std::filesystem::create_directories(state, ec);
    return state;
}
