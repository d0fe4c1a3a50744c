/*
 * Tests the removal of AviSynth scripts left by processes that no longer run. ScriptOwnerOf reads
 * the owning process id from a name of the form edit-<pid>-<n>-<n>.avs and gives 0 for every other
 * name. RemoveStaleScripts walks a folder, passes each owner to the given existence check and
 * returns how many files it removed.
 */
#include "COMMON/StaleScripts.h"
#include "platform/ProcessExistence.h"
#include "platform/process/ChildProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Traced: the name must end in exactly ".avs" and carry three numbers. An empty, non-digit or too
// large owner gives 0, as does any other prefix.
TEST(StaleScripts, OwnerFromTheScriptsName) {
    const std::pair<const char*, int> cases[] = {
        {"edit-4242-123456-0.avs", 4242},
        {"edit-1-0-17.avs", 1},
        {"edit-4242-123456-0.avs.bak", 0},
        {"edit-4242-123456.avs", 0},
        {"edit--1-0.avs", 0},
        {"edit-x-1-0.avs", 0},
        {"edit-99999999999999-1-0.avs", 0},
        {"other-4242-1-0.avs", 0},
        {"config.ini", 0},
        {"", 0},
    };
    for (const auto& [name, owner] : cases) {
        EXPECT_EQ(ScriptOwnerOf(name), owner) << name;
    }
}

// Real process numbers: this process runs; a child that has ended and been collected does
// not. Only the ended one's scripts go; other files stay.
TEST(StaleScripts, ScriptsOfEndedProcessesAreRemoved) {
    process::ChildProcess ended;
    process::LaunchOptions options;
    options.argv = {testsupport::testChildPath(), "exit", "0"};
    ASSERT_TRUE(ended.start(options));
    // A wait of -1 ms has no limit; after the exit is collected the child's id belongs to no
    // running process.
    ASSERT_EQ(ended.wait(std::chrono::milliseconds(-1)), (process::ExitStatus{0, 0}));
    const int child = ended.pid();
    ASSERT_FALSE(platform::processExists(child));
    ASSERT_TRUE(platform::processExists(::getpid()));

    testsupport::TempFolder folder;
    const std::string mine = "edit-" + std::to_string(::getpid()) + "-5-0.avs";
    const std::string left = "edit-" + std::to_string(child) + "-5-0.avs";
    const std::string leftToo = "edit-" + std::to_string(child) + "-6-3.avs";
    for (const std::string& name : {mine, left, leftToo, std::string("config.ini")}) {
        std::ofstream(folder.file(name)) << "x";
    }
    // A directory with a stale owner's name is not counted among the two removals.
    fs::create_directory(folder.file("edit-" + std::to_string(child) + "-7-0.avs"));
    EXPECT_EQ(RemoveStaleScripts(folder.path(), platform::processExists), 2);
    EXPECT_TRUE(fs::exists(folder.file(mine)));
    EXPECT_FALSE(fs::exists(folder.file(left)));
    EXPECT_FALSE(fs::exists(folder.file(leftToo)));
    EXPECT_TRUE(fs::exists(folder.file("config.ini")));
    // A folder that does not exist yields 0 removals.
    EXPECT_EQ(RemoveStaleScripts(folder.file("absent"), platform::processExists), 0);
}

} // namespace
