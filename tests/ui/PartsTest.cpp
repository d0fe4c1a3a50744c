// The window program's pure parts: its command line, the status line's arithmetic, the
// chosen folder's text and which dropped files are added.

#include "support/TestSupport.h"
#include "ui/AppCommandLine.h"
#include "ui/FolderText.h"
#include "ui/MediaFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Action = AppCommandLine::Action;

// One command line to read: the arguments after the program name, the action expected and the
// files expected to be left to open.
struct CommandLineCase {
    std::vector<std::string> args;
    Action action;
    std::vector<std::string> files;
};

// Help and version win over files and over an unknown option ("a.mp4 -h" gives Help with no files,
// "--bogus --help" gives Help); an unknown option is an Error only when nothing else is asked.
// After "--" every argument is a file, even one that starts with a dash, and a lone "-" is a file
// too.
TEST(AppCommandLineTest, ReadsEachForm) {
    const CommandLineCase cases[] = {
        {{}, Action::Run, {}},
        {{"a.mp4", "b dir/"}, Action::Run, {"a.mp4", "b dir/"}},
        {{"--help"}, Action::Help, {}},
        {{"a.mp4", "-h"}, Action::Help, {}},
        {{"--version"}, Action::Version, {}},
        {{"-v", "a.mp4"}, Action::Version, {}},
        {{"--bogus", "--help"}, Action::Help, {}},
        {{"--bogus"}, Action::Error, {}},
        {{"--", "--help", "-x.mp4"}, Action::Run, {"--help", "-x.mp4"}},
        {{"-"}, Action::Run, {"-"}},
    };
    for (const CommandLineCase& c : cases) {
        const AppCommandLine line = ParseAppCommandLine(c.args);
        EXPECT_EQ(line.action, c.action) << testing::PrintToString(c.args);
        EXPECT_EQ(line.files, c.files) << testing::PrintToString(c.args);
    }
    // The error text names the unknown option as it was given.
    EXPECT_EQ(ParseAppCommandLine({"--bogus"}).error, "unknown option --bogus");
}

// Only file addresses with no host or with localhost become paths, with their percent escapes
// decoded, so "%2f" turns into a slash inside the name. A broken escape ("%zz", or "%2" at the
// very end) stays as written, and other hosts and schemes pass through unchanged.
TEST(AppCommandLineTest, LauncherAddressesBecomePaths) {
    const std::pair<std::string, std::string> cases[] = {
        {"/home/u/a.mp4", "/home/u/a.mp4"},
        {"relative/b.avi", "relative/b.avi"},
        {"file:///home/u/My%20Clip.mp4", "/home/u/My Clip.mp4"},
        {"file://localhost/tmp/x%2fy.mkv", "/tmp/x/y.mkv"},
        {"file:///tmp/100%25.mp4", "/tmp/100%.mp4"},
        {"file:///tmp/bad%zz.mp4", "/tmp/bad%zz.mp4"},
        {"file:///tmp/end%2", "/tmp/end%2"},
        {"file://otherhost/tmp/c.mp4", "file://otherhost/tmp/c.mp4"},
        {"http://example.com/v.mp4", "http://example.com/v.mp4"},
    };
    for (const auto& [arg, path] : cases) {
        EXPECT_EQ(LocalPathFromArgument(arg), path) << arg;
    }
}

// Exactly one trailing slash is removed, so "/data//" keeps one. The root "/" stays whole, since
// removing its slash would leave nothing, and an empty text stays empty.
TEST(ChosenFolderTextTest, DropsOneTrailingSlashButKeepsTheRoot) {
    const std::pair<std::string, std::string> cases[] = {
        {"/", "/"},
        {"/home/u/Videos/", "/home/u/Videos"},
        {"/home/u/Videos", "/home/u/Videos"},
        {"/data//", "/data/"},
        {"", ""},
    };
    for (const auto& [chosen, shown] : cases) {
        EXPECT_EQ(ChosenFolderText(chosen), shown) << chosen;
    }
}

// The check ignores case ("CLIP.MKV"), uses only the last dot ("a.b.webm") and looks only at the
// last part of the path, so a file inside a folder named "dir.mp4" is not a video.
TEST(MediaFilesTest, KnowsTheVideoExtensions) {
    const std::pair<const char*, bool> cases[] = {
        {"clip.mp4", true},   {"CLIP.MKV", true},     {"a.b.webm", true},      {"x.ts", true},
        {"x.m4v", true},      {"x.ogv", true},        {"x.flv", true},         {"notes.txt", false},
        {"photo.jpg", false}, {"noextension", false}, {"dir.mp4/file", false},
    };
    for (const auto& [name, media] : cases) {
        EXPECT_EQ(IsMediaFileName(name), media) << name;
    }
}

TEST(MediaFilesTest, FilterOffersTheModernContainers) {
    const std::string filter = OpenFileDialogFilter();
    // rfind with position 0 is a starts-with test: the filter must open with the video group, and
    // the first patterns must be mov and mp4 in that order.
    EXPECT_EQ(filter.rfind("Video files (*.mov *.mp4 ", 0), 0u);
    // Groups of a file-dialog filter are separated by ";;", so first holds only the video group.
    const std::string first = filter.substr(0, filter.find(";;"));
    for (const char* video : {"a.mkv", "b.webm", "c.avi", "d.rmvb", "e.m2ts", "f.flv"}) {
        // The extension runs from the first dot, for example ".mkv" from "a.mkv".
        const std::string ext = std::string(video).substr(std::string(video).find('.'));
        // The space after the pattern makes it match a whole entry and not the start of a longer
        // one; each name must also pass IsMediaFileName, so the filter and the drop check agree.
        EXPECT_NE(first.find("*" + ext + " "), std::string::npos) << video;
        EXPECT_TRUE(IsMediaFileName(video)) << video;
    }
    EXPECT_EQ(first.find("*.jpg"), std::string::npos) << "pictures are not videos";
    EXPECT_NE(filter.find(";;All Files (*);;"), std::string::npos);
    // These patterns only need to appear somewhere in the filter, not necessarily in its first
    // group.
    for (const char* pattern :
         {"*.mov", "*.mpg *.mpeg", "*.gif", "*.mkv", "*.webm", "*.flv", "*.ts", "*.m4v", "*.ogv"}) {
        EXPECT_NE(filter.find(pattern), std::string::npos) << pattern;
    }
}

// Files named directly are kept as given, even a text file or one that does not exist, and in the
// order they were dropped. A folder is replaced by the videos under it, sorted by their full paths
// byte by byte, so "b-sub/..." comes before "b.MOV" because '-' sorts before '.'. readme.txt and
// the empty folder add nothing, and the looping link adds no duplicates.
TEST(MediaFilesTest, FoldersAddTheirVideosRecursivelyInNameOrder) {
    testsupport::TempFolder root;
    namespace fs = std::filesystem;
    for (const char* folder : {"top", "top/b-sub", "top/b-sub/deep", "top/empty"}) {
        fs::create_directories(root.file(folder));
    }
    for (const char* file : {"top/c.mkv", "top/a.mp4", "top/b-sub/z.webm", "top/b-sub/deep/d.avi",
                             "top/readme.txt", "top/b.MOV", "loose.txt"}) {
        // Only the names matter; each file gets one byte.
        std::ofstream(root.file(file)) << "x";
    }
    // A link back up would loop for ever if it were followed.
    fs::create_directory_symlink(root.file("top"), root.file("top/b-sub/loop"));

    const std::vector<std::string> got =
        ExpandDroppedPaths({root.file("loose.txt"), root.file("top"), root.file("missing.mp4")});
    const std::vector<std::string> expected = {
        root.file("loose.txt"),        root.file("top/a.mp4"), root.file("top/b-sub/deep/d.avi"),
        root.file("top/b-sub/z.webm"), root.file("top/b.MOV"), root.file("top/c.mkv"),
        root.file("missing.mp4"),
    };
    EXPECT_EQ(got, expected);
}

} // namespace
