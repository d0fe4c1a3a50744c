// The settings file and the user's videos folder, on real files with a private HOME.

#include "batch/AppSettings.h"
#include "platform/IniFileAccess.h"
#include "platform/UserDirs.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

// Writes the text as raw bytes and replaces any file at the path. The stream is a temporary, so it
// is flushed and closed at the end of the statement, and a read on the next line sees the whole
// text; binary mode keeps "\r\n" exactly as given.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Reads the whole file back byte for byte, so a test can compare the stored text, line breaks
// included, with an exact string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets an environment variable for the life of the object and restores it afterwards.
class ScopedEnvironment {
public:
    // The earlier value, or its absence, is recorded before anything is changed, so the destructor
    // can put back exactly the state that was there before.
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        set(value);
    }
    // Restoring m_old also covers a variable that did not exist before: the empty optional makes
    // set() remove it again.
    ~ScopedEnvironment() { set(m_old); }

private:
    // A present value overwrites the variable (the third argument 1 asks for replacement) and an
    // empty one removes it, so "unset" can be tested as well as "set".
    void set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(m_name, value->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }
    // Only the pointer is kept, so the name passed in must outlive the object; every caller here
    // passes a string literal.
    const char* m_name;
    std::optional<std::string> m_old;
};

// Each text is parsed with "/home/u" as the home folder, and an empty expected result means that
// no videos folder is found. The cases show these rules: "$HOME/" alone gives the home folder with
// no slash, a trailing slash is dropped, a relative value or a commented line gives nothing, the
// first of two lines wins, and a carriage return before the line end is ignored.
TEST(UserDirs, FindsTheVideosFolder) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"home relative", "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n", "/home/u/Videos"},
        {"translated name", "# comment\nXDG_MUSIC_DIR=\"$HOME/M\"\nXDG_VIDEOS_DIR=\"$HOME/Vidéos\"",
         "/home/u/Vidéos"},
        {"absolute", "XDG_VIDEOS_DIR=\"/srv/films/\"\n", "/srv/films"},
        {"escaped quote", "XDG_VIDEOS_DIR=\"$HOME/a \\\"b\\\"\"\n", "/home/u/a \"b\""},
        {"switched off means home", "XDG_VIDEOS_DIR=\"$HOME/\"\n", "/home/u"},
        {"relative is not allowed", "XDG_VIDEOS_DIR=\"Videos\"\n", ""},
        {"commented out", "#XDG_VIDEOS_DIR=\"$HOME/V\"\n", ""},
        {"first of two", "XDG_VIDEOS_DIR=\"/a\"\nXDG_VIDEOS_DIR=\"/b\"\n", "/a"},
        {"CR LF", "XDG_VIDEOS_DIR=\"$HOME/V\"\r\n", "/home/u/V"},
        {"empty file", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::parseVideosFolder(c.text, "/home/u"), c.expected) << c.name;
    }
    // With "/" as home, "$HOME/V" becomes "/V" and not "//V", so joining does not double the
    // separator.
    EXPECT_EQ(platform::parseVideosFolder("XDG_VIDEOS_DIR=\"$HOME/V\"", "/"), "/V");
}

// The temporary folder is declared first, so it exists before HOME is pointed at it. Members are
// destroyed in reverse order, so both variables are restored before the folder goes.
// XDG_CONFIG_HOME is removed so that lookups start from the private HOME.
class SettingsFolder : public ::testing::Test {
protected:
    SettingsFolder() : m_home("HOME", m_folder.path()), m_config("XDG_CONFIG_HOME", std::nullopt) {}

    testsupport::TempFolder m_folder;
    ScopedEnvironment m_home;
    ScopedEnvironment m_config;
};

TEST_F(SettingsFolder, DefaultOutputIsTheUsersVideosFolder) {
    // With no user-dirs.dirs file, the default is $HOME/Videos.
    EXPECT_EQ(platform::userVideosFolder(), m_folder.path() + "/Videos");
    std::filesystem::create_directories(m_folder.file(".config"));
    // The file is found under $HOME/.config while XDG_CONFIG_HOME is unset.
    writeFile(m_folder.file(".config/user-dirs.dirs"), "XDG_VIDEOS_DIR=\"$HOME/Films\"\n");
    EXPECT_EQ(platform::userVideosFolder(), m_folder.path() + "/Films");
    // Once XDG_CONFIG_HOME names a folder without the file, the default comes back, so the file is
    // looked for there and not under $HOME/.config.
    ScopedEnvironment config("XDG_CONFIG_HOME", m_folder.file("elsewhere"));
    EXPECT_EQ(platform::userVideosFolder(), m_folder.path() + "/Videos");
}

// Section and key names match regardless of case ("[config]", "TER"). A missing file, a missing
// section or an empty Output each give the defaults "5.0", "Reelsmith" and the videos folder. Long
// values show the cut lengths: 40 characters come back as 31 and 200 as 127. An output folder of
// 4096 characters ("/" plus 4095) is kept, but one of 4097 is refused.
TEST_F(SettingsFolder, ReadsKeysWithDefaultsAndCuts) {
    struct Case {
        const char* name;
        std::optional<std::string> file; // nothing: no settings file at all
        std::string version, softName, output;
    };
    const std::string videos = m_folder.path() + "/Videos";
    const Case cases[] = {
        {"no file", std::nullopt, "5.0", "Reelsmith", videos},
        {"no section", "[Other]\nter=9\n", "5.0", "Reelsmith", videos},
        // An empty folder names none: the default one is meant (not the home folder).
        {"empty Output", "[Config]\nOutput=\n", "5.0", "Reelsmith", videos},
        {"all keys", "[config]\nTER=6.2\nsoftname=Clips\noutput=/data/out\n", "6.2", "Clips",
         "/data/out"},
        // The version and the name are cut; a long folder is kept whole.
        {"long values",
         "[Config]\nter=" + std::string(40, 'v') + "\nSoftName=" + std::string(200, 's') +
             "\nOutput=/" + std::string(300, 'o') + "\n",
         std::string(31, 'v'), std::string(127, 's'), "/" + std::string(300, 'o')},
        {"folder of the longest path", "[Config]\nOutput=/" + std::string(4095, 'o') + "\n", "5.0",
         "Reelsmith", "/" + std::string(4095, 'o')},
        // One that does not fit is refused, not cut into another folder's name.
        {"folder longer than any path", "[Config]\nOutput=/" + std::string(4096, 'o') + "\n", "5.0",
         "Reelsmith", ""},
    };
    for (const Case& c : cases) {
        const std::string path = m_folder.file("config.ini");
        // Removing the file first stops an earlier case's file from leaking into "no file".
        // Removing a file that is not there simply returns false.
        std::filesystem::remove(path);
        if (c.file) {
            writeFile(path, *c.file);
        }
        // Filling the buffer with 'x' and no terminator shows that LoadSettings writes a complete,
        // terminated version in every case, defaults included.
        std::memset(g_szVersion, 'x', sizeof g_szVersion);
        LoadSettings(path);
        EXPECT_EQ(g_szVersion, c.version) << c.name;
        EXPECT_EQ(g_szSoftName, c.softName) << c.name;
        EXPECT_EQ(g_szOutputFolder, c.output) << c.name;
        // Only the last case expects an empty folder with a file over 4096 bytes. The 4095 case
        // also has a file over 4096 bytes, but its folder is kept.
        const bool refused = c.output.empty() && c.file && c.file->size() > 4096;
        EXPECT_EQ(g_strOutputFolderProblem.empty(), !refused) << c.name;
        if (refused) {
            EXPECT_NE(g_strOutputFolderProblem.find("choose another output folder"),
                      std::string::npos);
        }
    }
}

// The state file's Output wins. The version, which is absent from it, comes from the second file,
// and SoftName, absent from both, falls back to the default.
TEST_F(SettingsFolder, StateFileComesBeforeTheProgramFoldersFile) {
    const std::string state = m_folder.file("state.ini");
    const std::string beside = m_folder.file("beside.ini");
    writeFile(state, "[Config]\nOutput=/mine\n");
    writeFile(beside, "[Config]\nter=7.0\nOutput=/shipped\n");
    LoadSettings(state, beside);
    EXPECT_STREQ(g_szVersion, "7.0");
    EXPECT_STREQ(g_szSoftName, "Reelsmith");
    EXPECT_STREQ(g_szOutputFolder, "/mine");
}

TEST_F(SettingsFolder, SaveOutputFolderWritesOnlyOutput) {
    const std::string path = m_folder.file("config.ini");
    // SaveOutputFolder writes to g_strConfigPath. The path is cleared at the end so later tests do
    // not write into this folder.
    g_strConfigPath = path;
    // The file does not exist yet, so it is created holding only the section and the key.
    SaveOutputFolder("/media/Videos");
    EXPECT_EQ(readFile(path), "[Config]\nOutput=/media/Videos\n");

    // The comment line and the other keys survive; only the Output value is replaced.
    writeFile(path, "; settings\n[Config]\nter=5.0\nSoftName=Reelsmith\nOutput=/old\n");
    SaveOutputFolder("/");
    EXPECT_EQ(readFile(path), "; settings\n[Config]\nter=5.0\nSoftName=Reelsmith\nOutput=/\n");
    LoadSettings(path);
    EXPECT_STREQ(g_szOutputFolder, "/");

    // A folder name with a line break cannot be stored on one line: the file stays as it was.
    SaveOutputFolder("/a\n[Config]");
    // The file is read directly with a 260-character buffer to check that the stored value is
    // still "/".
    EXPECT_EQ(platform::readIniString(path, "Config", "Output", "", 260), "/");
    g_strConfigPath.clear();
}

// No test in this file assigns these globals, so this checks their initial values.
TEST(Settings, BatchSettingsStartAtZero) {
    EXPECT_EQ(g_nNamingMode, 0);
    EXPECT_EQ(g_bShutdownWhenDone, 0);
}

} // namespace
