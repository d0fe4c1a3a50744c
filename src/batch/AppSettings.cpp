/*
 * Holds the program's settings as globals: LoadSettings fills three fixed buffers from config.ini,
 * looking each key up in the settings file, then in a fallback file, then in a built-in default.
 * InitSettings fixes g_strConfigPath before loading; the two save functions write single keys back
 * to that path, deriving it first when nothing has set it.
 */
#include "batch/AppSettings.h"

#include "COMMON/AppFolder.h"
#include "COMMON/RuntimeFolder.h"
#include "platform/IniFileAccess.h"
#include "platform/UserDirs.h"

#include <cstring>
#include <optional>

char g_szVersion[SETTINGS_VERSION_SIZE];
char g_szSoftName[SETTINGS_SOFT_NAME_SIZE];
char g_szOutputFolder[SETTINGS_OUTPUT_FOLDER_SIZE];
std::string g_strConfigPath;
std::string g_strOutputFolderProblem;
std::atomic<int> g_nNamingMode = 0;
std::atomic<int> g_bShutdownWhenDone = 0;
std::atomic<int> g_bGoOnAfterFailure = 0;
std::atomic<int> g_bKeepDroppedTree = 0;

namespace {

constexpr const char* kSection = "Config";

// The terminator goes at text.size(), so the cut text must be shorter than N.
template <std::size_t N>
void readSetting(char (&buffer)[N], const platform::IniDocument& file,
                 const platform::IniDocument& fallback, const char* key,
                 const std::string& defaultValue) {
    std::optional<std::string> value = file.value(kSection, key);
    if (!value) {
        value = fallback.value(kSection, key);
    }
    const std::string text = platform::cutToBuffer(value.value_or(defaultValue), N);
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
}

} // namespace

void LoadSettings(const std::string& settingsFilePath, const std::string& fallbackPath) {
    std::memset(g_szVersion, 0, sizeof g_szVersion);
    std::memset(g_szSoftName, 0, sizeof g_szSoftName);
    std::memset(g_szOutputFolder, 0, sizeof g_szOutputFolder);
    const platform::IniDocument file = platform::readIniFile(settingsFilePath);
    // Passing an empty path keeps the settings file from being read again as its own fallback;
    // InitSettings meets this when the runtime folder is the program folder.
    const platform::IniDocument fallback =
        platform::readIniFile(fallbackPath == settingsFilePath ? std::string() : fallbackPath);
    readSetting(g_szVersion, file, fallback, "ter", "5.0");
    readSetting(g_szSoftName, file, fallback, "SoftName", "Reelsmith");
    std::optional<std::string> keepTree = file.value(kSection, "KeepTree");
    if (!keepTree) {
        keepTree = fallback.value(kSection, "KeepTree");
    }
    // Only the exact text "1" turns the setting on; "true" or " 1" leave it off.
    g_bKeepDroppedTree = keepTree.value_or("0") == "1" ? 1 : 0;
    g_strOutputFolderProblem.clear();
    // An empty "Output=" names no folder: the default one is meant, not the home folder
    // an empty box stands for.
    std::optional<std::string> output = file.value(kSection, "Output");
    // Unlike the other keys, an empty value here also defers to the fallback; when that is absent
    // or empty too, the user's videos folder is taken.
    if (!output || output->empty()) {
        output = fallback.value(kSection, "Output");
    }
    const std::string folder = output && !output->empty() ? *output : platform::userVideosFolder();
    // A cut folder would name another folder, and files would go where nobody asked.
    if (folder.size() >= sizeof g_szOutputFolder) {
        g_strOutputFolderProblem = "The output folder in the settings is longer than " +
                                   std::to_string(sizeof g_szOutputFolder - 1) +
                                   " bytes; choose another output folder.";
        return;
    }
    // The copy of size+1 bytes takes the terminator along.
    std::memcpy(g_szOutputFolder, folder.c_str(), folder.size() + 1);
}

void SaveOutputFolder(const std::string& folder) {
    // Deriving the path here lets a save work before InitSettings has run.
    if (g_strConfigPath.empty()) {
        g_strConfigPath = SettingsFilePath();
    }
    platform::writeIniString(g_strConfigPath, kSection, "Output", folder);
}

void SaveKeepTree(bool keep) {
    if (g_strConfigPath.empty()) {
        g_strConfigPath = SettingsFilePath();
    }
    platform::writeIniString(g_strConfigPath, kSection, "KeepTree", keep ? "1" : "0");
}

std::string SettingsFilePath() {
    return GetRuntimeFolder() + "config.ini";
}

void InitSettings() {
    g_strConfigPath = SettingsFilePath();
    LoadSettings(g_strConfigPath, GetAppFolder() + "config.ini");
}
