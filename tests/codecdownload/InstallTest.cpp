// Installs this build into a temporary prefix, as a packager or `sudo cmake --install`
// would, and runs the installed programs through their starters.

#include "support/TestSupport.h"

#include <QImage>
#include <QString>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Installs once per suite with `cmake --install` into a fresh temporary prefix and keeps the
// result for every test. SetUp fails each test with the install's output when that run did not
// exit with 0, so later checks do not report missing files instead.
class Installed : public testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix = new testsupport::TempFolder;
        install = new testsupport::RunResult(
            testsupport::runProgram({REELSMITH_CMAKE_COMMAND, "--install", REELSMITH_BUILD_DIR,
                                     "--prefix", prefix->path()}));
    }
    static void TearDownTestSuite() {
        delete install;
        delete prefix;
    }
    void SetUp() override { ASSERT_EQ(install->exitCode, 0) << install->output; }
    // Joins a prefix-relative path such as bin/reelsmith-cli onto the install prefix.
    static std::string At(const std::string& relative) { return prefix->path() + "/" + relative; }

    static testsupport::TempFolder* prefix;
    static testsupport::RunResult* install;
};

testsupport::TempFolder* Installed::prefix = nullptr;
testsupport::RunResult* Installed::install = nullptr;

TEST_F(Installed, ProgramFolderHoldsEverythingTheProgramsFindBesideThem) {
    for (const char* file :
         {"lib/reelsmith/reelsmith-cli", "lib/reelsmith/CodecDownload", "lib/reelsmith/convert",
          "lib/reelsmith/convert-info", "lib/reelsmith/tavix/encsession.so",
          "lib/reelsmith/outputset/01-mp4-h264-aac.pf", "lib/reelsmith/plugin1",
          "lib/reelsmith/help/index.html", "lib/reelsmith/help/style.css",
          "lib/reelsmith/icons/reelsmith.svg", "share/applications/reelsmith.desktop",
          "share/icons/hicolor/scalable/apps/reelsmith.svg"}) {
        EXPECT_TRUE(fs::exists(At(file))) << file;
    }
    // Only what the program uses: no test programs.
    for (const fs::directory_entry& entry : fs::directory_iterator(At("lib/reelsmith"))) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 only looks for tests_ at the start of the name, so npos means the
        // name has no such prefix.
        EXPECT_EQ(name.rfind("tests_", 0), std::string::npos) << name;
        EXPECT_NE(name, "test-child");
    }
    // The window program is installed whenever the build has it.
    if (fs::exists(testsupport::appFolder() + "reelsmith")) {
        EXPECT_TRUE(fs::exists(At("lib/reelsmith/reelsmith")));
        EXPECT_TRUE(fs::is_symlink(At("bin/reelsmith")));
    }
}

TEST_F(Installed, StartersRunTheProgramsFromAnotherFolder) {
    for (const char* starter : {"bin/reelsmith-cli", "bin/reelsmith-codec-check"}) {
        ASSERT_TRUE(fs::is_symlink(At(starter))) << starter;
    }
    testsupport::TempFolder elsewhere;
    const fs::path previous = fs::current_path();
    // Running from an empty folder shows that the programs find their profiles beside themselves,
    // not in the current folder.
    fs::current_path(elsewhere.path());
    const testsupport::RunResult profiles =
        testsupport::runProgram({At("bin/reelsmith-cli"), "--list-profiles"});
    const testsupport::RunResult codecs =
        testsupport::runProgram({At("bin/reelsmith-codec-check"), "--list"});
    // The previous folder is restored before any expectation, and the asserts above run before the
    // change, so no failed check leaves the process in a folder that is deleted at the end of the
    // scope.
    fs::current_path(previous);
    EXPECT_EQ(profiles.exitCode, 0) << profiles.output;
    EXPECT_NE(profiles.output.find("RM - RealMedia"), std::string::npos) << profiles.output;
    EXPECT_NE(codecs.output.find("RM - RealMedia"), std::string::npos) << codecs.output;
}

TEST_F(Installed, IconsComeInTheSizesDesktopsUse) {
    // For each size, for example 16, the pixel at (8, 8) must have some alpha, while (0, 0) must
    // be fully transparent.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string path = At("share/icons/hicolor/" + std::to_string(size) + "x" +
                                    std::to_string(size) + "/apps/reelsmith.png");
        const QImage icon(QString::fromStdString(path));
        ASSERT_FALSE(icon.isNull()) << path;
        EXPECT_EQ(icon.size(), QSize(size, size)) << path;
        // Something is drawn, and the corners stay see-through.
        EXPECT_GT(icon.pixelColor(size / 2, size / 2).alpha(), 0) << path;
        EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0) << path;
    }
}

std::map<std::string, std::string> DesktopEntry(const std::string& path) {
    std::map<std::string, std::string> keys;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t equals = line.find('=');
        // Splits at the first '=', so a value may itself hold '='. Lines without one, such as the
        // [Desktop Entry] header or empty lines, are skipped before line[0] is read, and a
        // repeated key keeps its last value.
        if (equals != std::string::npos && line[0] != '#') {
            keys[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return keys;
}

TEST_F(Installed, DesktopEntryStartsTheWindowWithTheFilesGiven) {
    const auto keys = DesktopEntry(At("share/applications/reelsmith.desktop"));
    EXPECT_EQ(keys.at("Type"), "Application");
    EXPECT_EQ(keys.at("Name"), "Reelsmith");
    // %F is the desktop-entry field code for the list of files chosen, handed to the program as
    // separate arguments.
    EXPECT_EQ(keys.at("Exec"), "reelsmith %F");
    EXPECT_EQ(keys.at("Icon"), "reelsmith");
    EXPECT_EQ(keys.at("Terminal"), "false");
}

// The MIME types the desktop gives files of each extension the window reads must all be
// offered, or "Open with" would not list the program for them.
TEST_F(Installed, DesktopEntryTakesEveryVideoTypeTheWindowReads) {
    const std::string globs = "/usr/share/mime/globs2";
    // The check needs the shared MIME database's glob list, so it is skipped on machines without
    // one.
    if (!fs::exists(globs)) {
        GTEST_SKIP() << "no shared MIME database here";
    }
    std::stringstream listed(
        DesktopEntry(At("share/applications/reelsmith.desktop")).at("MimeType"));
    std::set<std::string> offered;
    std::string type;
    // MimeType is a ';'-separated list; each type becomes one entry of offered.
    while (std::getline(listed, type, ';')) {
        offered.insert(type);
    }
    const std::set<std::string> extensions = {"mov", "mp4", "3gp", "3g2", "mpg",  "mpeg",
                                              "avi", "wmv", "asf", "mkv", "webm", "flv",
                                              "ts",  "m4v", "ogv", "rm",  "rmvb", "vob"};
    std::ifstream in(globs);
    std::string line;
    std::set<std::string> seen;
    while (std::getline(in, line)) {
        // weight:type:*.ext[:flags]
        std::stringstream fields(line);
        std::string weight, mime, glob;
        std::getline(fields, weight, ':');
        std::getline(fields, mime, ':');
        std::getline(fields, glob, ':');
        // For a line like 50:video/mp4:*.mp4, the glob *.mp4 gives mp4, which is in the set, so
        // video/mp4 must be offered. Other globs, and text/ types that share an extension, are
        // passed over.
        if (glob.rfind("*.", 0) != 0 || extensions.count(glob.substr(2)) == 0 ||
            mime.rfind("text/", 0) == 0) {
            continue;
        }
        seen.insert(glob.substr(2));
        EXPECT_EQ(offered.count(mime), 1U) << mime << " for *." << glob.substr(2);
    }
    // Of the eighteen extensions, at least sixteen must be found in the database, leaving room for
    // two it does not list.
    EXPECT_GE(seen.size(), extensions.size() - 2);
}

} // namespace
