// Makes the Debian package from this build tree, as `bash tools/build.sh package` does, then
// reads it as dpkg, lintian, a software centre and a user's shell would, and runs the
// programs from the package's own files, unpacked into a root that nobody may write to.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testsupport::runProgram;
using testsupport::RunResult;

namespace {

// Root of the source tree, from the REELSMITH_SOURCE_DIR macro; the build script, the shipped
// outputset profiles and docs/window.png are all looked up under it.
const std::string kSourceDir = REELSMITH_SOURCE_DIR;
// Relative to the package root, like every path in the listing; the metadata test also checks that
// this file name is the id element followed by ".metainfo.xml".
const std::string kMetainfo = "usr/share/metainfo/io.github.reelsmith.reelsmith.metainfo.xml";

// Splits on '\n' only, so a final newline adds no empty last line and an empty text gives no
// lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// One line of `dpkg-deb -c`: "-rwxr-xr-x root/root 1234 2026-12-13 08:00 ./usr/bin/x -> y".
struct ListedEntry {
    // The permission column, such as "-rwxr-xr-x"; for a symbolic link it begins with 'l'.
    std::string mode;
    std::string owner;
    // Empty unless the line carries "-> target".
    std::string linkTarget;
};

// Keys are the listed paths without their leading "./" and trailing "/", so "./usr/" becomes "usr"
// and the archive root "./" becomes the empty key. Lines with fewer than six words are skipped,
// and a path listed twice keeps its last entry.
std::map<std::string, ListedEntry> ReadListing(const std::string& listing) {
    std::map<std::string, ListedEntry> entries;
    for (const std::string& line : Lines(listing)) {
        std::stringstream fields(line);
        ListedEntry entry;
        std::string size, date, time, path, arrow;
        if (!(fields >> entry.mode >> entry.owner >> size >> date >> time >> path)) {
            continue;
        }
        // A seventh word "->" marks a link, and the word after it is the link's target.
        if (fields >> arrow && arrow == "->") {
            fields >> entry.linkTarget;
        }
        if (path.rfind("./", 0) == 0) {
            path.erase(0, 2);
        }
        // Folders are listed with a trailing slash; dropping it lets "usr/" and "usr" name the
        // same key.
        if (!path.empty() && path.back() == '/') {
            path.pop_back();
        }
        entries[path] = entry;
    }
    return entries;
}

// The options a --help text names, long ("--list") and short ("-p").
std::set<std::string> OptionsIn(const std::string& help) {
    // An option must follow the start of the text or a blank, '[', ',', '(' or '|', and must be
    // followed by a blank, ',', ']', '=', '|' or the end. So "  -j, --jobs=N" gives "-j" and
    // "--jobs", while the dash inside "re-run" is not taken. With the default grammar, ^ and $
    // match only the ends of the whole text; at a line start, the newline before it matches \s
    // instead. It is built once, being static.
    static const std::regex option(
        R"((?:^|[\s\[,(|])(--[a-z][a-z0-9-]*|-[a-zA-Z0-9])(?=[\s,\]=|]|$))");
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
         it != std::sregex_iterator(); ++it) {
        found.insert((*it)[1].str());
    }
    return found;
}

// The first text between <tag ...> and </tag>.
std::string ElementText(const std::string& xml, const std::string& tag) {
    // Each step stays npos once a search fails, so a missing "<tag", '>' or closing tag gives an
    // empty string. For "<id>x</id>": open is 0, start is 3 and end is 5, so substr(4, 1) gives
    // "x".
    const std::size_t open = xml.find("<" + tag);
    const std::size_t start = open == std::string::npos ? open : xml.find('>', open);
    const std::size_t end = start == std::string::npos ? start : xml.find("</" + tag + ">", start);
    return end == std::string::npos ? std::string() : xml.substr(start + 1, end - start - 1);
}

// The package is built, listed and unpacked only once for the whole suite, and the static fields
// below hold the results for every test.
class Package : public testing::Test {
protected:
    // Builds with packaging/build-deb.sh into `out` and takes a file named reelsmith_*.deb; if
    // several match, the last one namesIn gives wins. Any failure leaves `deb` empty, and SetUp
    // then fails each test with the collected output.
    static void SetUpTestSuite() {
        out = new testsupport::TempFolder;
        unpacked = new testsupport::TempFolder;
        made = new RunResult(runProgram(
            {"bash", kSourceDir + "/packaging/build-deb.sh", REELSMITH_BUILD_DIR, out->path()}, {},
            900));
        for (const std::string& name : testsupport::namesIn(out->path())) {
            if (name.rfind("reelsmith_", 0) == 0 && name.ends_with(".deb")) {
                deb = out->file(name);
            }
        }
        if (deb.empty()) {
            return;
        }
        // Kept for the layout test, which checks owners, modes and link targets.
        listing = runProgram({"dpkg-deb", "--contents", deb}).output;
        const RunResult extracted = runProgram({"dpkg-deb", "--extract", deb, Root()});
        if (extracted.exitCode != 0) {
            // An unusable extraction counts as no package, and its output joins the build output
            // that SetUp shows.
            deb.clear();
            made->output += extracted.output;
            return;
        }
        // Takes the write bits off the unpacked tree so that the programs meet it as they would an
        // installed one.
        SetWritable(Root(), false);
        // The unprivileged user that RunInstalled runs as must reach the unpacked files.
        fs::permissions(unpacked->path(), fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
    }

    // The write bits go back first: without write permission on a folder, a user who is not root
    // cannot remove the entries in it. Root() reads `unpacked`, so this must run before that
    // folder is deleted. Errors are ignored inside SetWritable, so a tree that was never extracted
    // causes no failure here.
    static void TearDownTestSuite() {
        SetWritable(Root(), true);
        delete made;
        delete unpacked;
        delete out;
        deb.clear();
    }

    // Stops each test at once, with the build output, when there is no usable package.
    void SetUp() override { ASSERT_FALSE(deb.empty()) << "no package was made:\n" << made->output; }

    // As installed: files that the user may not change.
    static void SetWritable(const std::string& top, bool writable) {
        std::error_code ec;
        const fs::perm_options how = writable ? fs::perm_options::add : fs::perm_options::remove;
        const fs::perms write =
            fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        fs::permissions(top, write, how, ec);
        for (auto it = fs::recursive_directory_iterator(top, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_symlink()) {
                fs::permissions(it->path(), writable ? fs::perms::owner_write : write, how, ec);
            }
        }
    }

    // The tree is extracted into "root" under `unpacked`, so `unpacked` itself keeps its write
    // bits while the tree below it is read-only.
    static std::string Root() { return unpacked->path() + "/root"; }
    // For example, At("usr/bin/reelsmith") gives the path of that starter inside the unpacked
    // tree.
    static std::string At(const std::string& relative) { return Root() + "/" + relative; }

    // Runs a program of the unpacked package as a user runs an installed one: unable to
    // write under the unpacked root (root may write anywhere, so a test run as root runs
    // it as the unprivileged user), with the given state folder and no other runtime-folder
    // choice.
    static RunResult RunInstalled(const std::vector<std::string>& args, const std::string& state,
                                  const std::string& input = {}) {
        // Root ignores permission bits, so without dropping to kUnprivileged (with no extra
        // groups) the read-only tree would prove nothing. The final command is [setpriv ...] env
        // -u REELSMITH_RUNTIME_DIR -u REELSMITH_EVENT_LOG XDG_STATE_HOME=state followed by args.
        std::vector<std::string> argv;
        if (::geteuid() == 0) {
            argv = {"setpriv", "--reuid=" + std::to_string(kUnprivileged),
                    "--regid=" + std::to_string(kUnprivileged), "--clear-groups"};
        }
        const std::vector<std::string> environment = {"env",
                                                      "-u",
                                                      "REELSMITH_RUNTIME_DIR",
                                                      "-u",
                                                      "REELSMITH_EVENT_LOG",
                                                      "XDG_STATE_HOME=" + state};
        argv.insert(argv.end(), environment.begin(), environment.end());
        argv.insert(argv.end(), args.begin(), args.end());
        return runProgram(argv, input, 300);
    }

    // Lets the programs that RunInstalled starts write in a folder of the test.
    static void LetProgramsWrite(const std::string& folder) {
        // Needed only when running as root, because the programs then run as kUnprivileged;
        // otherwise they run as the user who owns the test folders. A failed ASSERT here returns
        // from this helper only, not from the calling test.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(folder.c_str(), kUnprivileged, kUnprivileged), 0) << folder;
        }
    }

    static constexpr uid_t kUnprivileged = 65534; // nobody

    // Strips the newline and any trailing spaces that dpkg-deb prints after the value.
    static std::string Field(const std::string& name) {
        const RunResult field = runProgram({"dpkg-deb", "--field", deb, name});
        std::string value = field.output;
        while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) {
            value.pop_back();
        }
        return value;
    }

    // Removing the backslash of each "\-" turns "\-\-list" into "--list", so the options can be
    // searched as plain text. The next search starts at the kept '-', which cannot begin another
    // "\-", so each backslash is removed only once.
    static std::string ManPage(const std::string& name) {
        std::string text =
            runProgram({"gzip", "-dc", At("usr/share/man/man1/" + name + ".1.gz")}).output;
        // roff writes a minus sign as "\-".
        for (std::size_t at = text.find("\\-"); at != std::string::npos;
             at = text.find("\\-", at)) {
            text.erase(at, 1);
        }
        return text;
    }

    // Holds the built .deb.
    static testsupport::TempFolder* out;
    // Holds the extracted tree under "root".
    static testsupport::TempFolder* unpacked;
    // Build output, kept for the failure message in SetUp.
    static RunResult* made;
    // Path of the package, or empty when none could be built or extracted.
    static std::string deb;
    static std::string listing;
};

testsupport::TempFolder* Package::out = nullptr;
testsupport::TempFolder* Package::unpacked = nullptr;
RunResult* Package::made = nullptr;
std::string Package::deb;
std::string Package::listing;

// Checks that each path is listed, is owned by root/root, has the expected mode or is a link with
// the expected relative target, and that nothing outside usr is shipped.
TEST_F(Package, PutsEachFileWhereTheSystemLooksForIt) {
    const std::map<std::string, ListedEntry> entries = ReadListing(listing);
    struct Expected {
        std::string path;
        std::string mode;       // the permission column, empty for a link
        std::string linkTarget; // for a link
    };
    const std::vector<Expected> expected = {
        {"usr/lib/reelsmith/reelsmith", "-rwxr-xr-x", ""},
        {"usr/lib/reelsmith/reelsmith-cli", "-rwxr-xr-x", ""},
        {"usr/lib/reelsmith/CodecDownload", "-rwxr-xr-x", ""},
        {"usr/lib/reelsmith/convert", "-rwxr-xr-x", ""},
        {"usr/lib/reelsmith/convert-info", "-rwxr-xr-x", ""},
        {"usr/lib/reelsmith/tavix/encsession.so", "-rw-r--r--", ""},
        {"usr/lib/reelsmith/help/index.html", "-rw-r--r--", ""},
        {"usr/lib/reelsmith/icons/reelsmith.svg", "-rw-r--r--", ""},
        {"usr/bin/reelsmith", "", "../lib/reelsmith/reelsmith"},
        {"usr/bin/reelsmith-cli", "", "../lib/reelsmith/reelsmith-cli"},
        {"usr/bin/reelsmith-codec-check", "", "../lib/reelsmith/CodecDownload"},
        {"usr/share/applications/reelsmith.desktop", "-rw-r--r--", ""},
        {"usr/share/icons/hicolor/48x48/apps/reelsmith.png", "-rw-r--r--", ""},
        {"usr/share/icons/hicolor/256x256/apps/reelsmith.png", "-rw-r--r--", ""},
        {"usr/share/icons/hicolor/scalable/apps/reelsmith.svg", "-rw-r--r--", ""},
        {kMetainfo, "-rw-r--r--", ""},
        {"usr/share/man/man1/reelsmith.1.gz", "-rw-r--r--", ""},
        {"usr/share/man/man1/reelsmith-cli.1.gz", "-rw-r--r--", ""},
        {"usr/share/man/man1/reelsmith-codec-check.1.gz", "-rw-r--r--", ""},
        {"usr/share/bash-completion/completions/reelsmith-cli", "-rw-r--r--", ""},
        {"usr/share/doc/reelsmith/copyright", "-rw-r--r--", ""},
        {"usr/share/doc/reelsmith/changelog.gz", "-rw-r--r--", ""},
    };
    for (const Expected& want : expected) {
        const auto found = entries.find(want.path);
        ASSERT_NE(found, entries.end()) << want.path << " is not in\n" << listing;
        EXPECT_EQ(found->second.owner, "root/root") << want.path;
        if (want.linkTarget.empty()) {
            EXPECT_EQ(found->second.mode, want.mode) << want.path;
        } else {
            // Only the link type is checked here, not the permission bits.
            EXPECT_EQ(found->second.mode[0], 'l') << want.path;
            EXPECT_EQ(found->second.linkTarget, want.linkTarget) << want.path;
        }
    }
    // Every shipped profile, and nothing made only for the tests.
    for (const std::string& profile : testsupport::namesIn(kSourceDir + "/outputset")) {
        EXPECT_EQ(entries.count("usr/lib/reelsmith/outputset/" + profile), 1U) << profile;
    }
    for (const auto& [path, entry] : entries) {
        const std::string name = fs::path(path).filename().string();
        // No entry may carry the name of a program built only for the tests, which means any name
        // starting with "tests_" or one of the three fixed names.
        EXPECT_NE(name.rfind("tests_", 0), 0U) << path;
        EXPECT_NE(name, "test-child") << path;
        EXPECT_NE(name, "window-screenshot") << path;
        EXPECT_NE(name, "render-icons") << path;
        // The empty key is the archive root "./", and "usr" is that folder itself.
        EXPECT_TRUE(path.empty() || path == "usr" || path.rfind("usr/", 0) == 0) << path;
    }
}

TEST_F(Package, DependsOnWhatTheProgramsUseAtRunTime) {
    EXPECT_EQ(Field("Package"), "reelsmith");
    EXPECT_EQ(Field("Section"), "video");
    // Only the first word of each comma-separated item is kept, so "libc6 (>= 2.34)" gives
    // "libc6", and of "a | b" only "a" is kept.
    std::set<std::string> depends;
    std::stringstream list(Field("Depends"));
    std::string item;
    while (std::getline(list, item, ',')) {
        std::stringstream words(item);
        std::string name;
        words >> name;
        depends.insert(name);
    }
    // Named by hand: the programs start ffmpeg, and the preview loads these plug-ins.
    for (const char* package :
         {"ffmpeg", "gstreamer1.0-plugins-base", "gstreamer1.0-plugins-good",
          "gstreamer1.0-plugins-bad", "gstreamer1.0-plugins-ugly", "gstreamer1.0-libav"}) {
        EXPECT_EQ(depends.count(package), 1U) << package << " in " << Field("Depends");
    }
    // Found by the shared-library computation.
    for (const char* prefix : {"libc6", "libstdc++6", "libqt6widgets6", "libqt6svg6",
                               "libgstreamer1.0-0", "libavformat", "libavcodec", "libavutil"}) {
        const bool found = std::any_of(depends.begin(), depends.end(), [&](const std::string& d) {
            return d.rfind(prefix, 0) == 0;
        });
        EXPECT_TRUE(found) << prefix << " in " << Field("Depends");
    }
}

// Both starters under usr/bin must print exactly one line that carries the control file's Version.
TEST_F(Package, VersionIsTheOneTheProgramsTell) {
    testsupport::TempFolder state;
    LetProgramsWrite(state.path());
    const std::string version = Field("Version");
    ASSERT_FALSE(version.empty());
    const RunResult cli = RunInstalled({At("usr/bin/reelsmith-cli"), "--version"}, state.path());
    EXPECT_EQ(cli.output, "reelsmith-cli (Reelsmith) " + version + "\n");
    const RunResult window = RunInstalled({At("usr/bin/reelsmith"), "--version"}, state.path());
    EXPECT_EQ(window.output, "Reelsmith " + version + "\n");
}

TEST_F(Package, LintianFindsNoError) {
    // "--fail-on error" makes lintian exit non-zero on errors; the scan below also catches any
    // "E:" line the exit code alone might miss.
    const RunResult lintian = runProgram({"lintian", "--fail-on", "error", deb}, {}, 600);
    EXPECT_EQ(lintian.exitCode, 0) << lintian.output;
    for (const std::string& line : Lines(lintian.output)) {
        EXPECT_NE(line.rfind("E:", 0), 0U) << line;
    }
    // The warnings left stay in the log of the run.
    std::cout << lintian.output;
}

TEST_F(Package, SoftwareCentresAndDesktopsCanReadTheMetadata) {
    // With --no-net, validation runs without network access; --pedantic also reports the smallest
    // issues.
    const RunResult appstream =
        runProgram({"appstreamcli", "validate", "--no-net", "--pedantic", At(kMetainfo)});
    EXPECT_EQ(appstream.exitCode, 0) << appstream.output;

    const std::string xml = testsupport::readFile(At(kMetainfo));
    EXPECT_EQ(ElementText(xml, "id") + ".metainfo.xml", fs::path(kMetainfo).filename().string());
    // The launchable names a desktop file, which must exist under usr/share/applications.
    const std::string launchable = ElementText(xml, "launchable");
    EXPECT_TRUE(fs::is_regular_file(At("usr/share/applications/" + launchable))) << launchable;
    // The README's window picture, at the address where the repository serves it.
    const std::string screenshot = ElementText(xml, "image");
    EXPECT_EQ(screenshot.rfind("https://", 0), 0U) << screenshot;
    EXPECT_TRUE(screenshot.ends_with("/docs/window.png")) << screenshot;
    EXPECT_TRUE(fs::is_regular_file(kSourceDir + "/docs/window.png"));
    // The metadata must have a release entry for this exact package version.
    EXPECT_NE(xml.find("<release version=\"" + Field("Version") + "\""), std::string::npos);
    EXPECT_NE(xml.find("<content_rating type=\"oars-1.1\""), std::string::npos);

    const RunResult desktop =
        runProgram({"desktop-file-validate", At("usr/share/applications/reelsmith.desktop")});
    EXPECT_EQ(desktop.exitCode, 0) << desktop.output;
    // Even a passing validation must print nothing, so hints count as failures too.
    EXPECT_EQ(desktop.output, "");
}

// Each option the --help text shows must appear in the matching manual page, and each command in
// usr/bin must have a case here.
TEST_F(Package, ManualPagesNameEveryOptionOfTheHelp) {
    struct Case {
        std::string starter;
        std::string page;
    };
    const std::vector<Case> cases = {{"reelsmith", "reelsmith"},
                                     {"reelsmith-cli", "reelsmith-cli"},
                                     {"reelsmith-codec-check", "reelsmith-codec-check"}};
    testsupport::TempFolder state;
    LetProgramsWrite(state.path());
    // Every command on PATH has its page.
    for (const std::string& name : testsupport::namesIn(At("usr/bin"))) {
        EXPECT_TRUE(std::any_of(cases.begin(), cases.end(), [&](const Case& c) {
            return c.starter == name;
        })) << name;
    }
    for (const Case& c : cases) {
        const RunResult help = RunInstalled({At("usr/bin/" + c.starter), "--help"}, state.path());
        ASSERT_EQ(help.exitCode, 0) << c.starter << ": " << help.output;
        const std::set<std::string> options = OptionsIn(help.output);
        // At least two options are required, so a help text the regex fails to parse cannot pass
        // with nothing to check.
        EXPECT_GE(options.size(), 2U) << help.output;
        const std::string page = ManPage(c.page);
        ASSERT_NE(page.find(".SH OPTIONS"), std::string::npos) << c.page << ":\n" << page;
        for (const std::string& option : options) {
            // Options hold only letters, digits and dashes, none of which is special in a regex
            // outside brackets. The bounds exclude those characters, so "--list" inside
            // "--list-profiles" does not count as naming "--list".
            const std::regex named("(^|[^a-z0-9-])" + option + "([^a-z0-9-]|$)");
            EXPECT_TRUE(std::regex_search(page, named))
                << c.page << "(1) does not describe " << option;
        }
    }
}

// Prepares a folder "clips" and a file "clip-list.txt" for path completion, and reads the real
// profile names from the packaged program.
TEST_F(Package, CompletionOffersOptionsProfilesAndFolders) {
    testsupport::TempFolder work;
    LetProgramsWrite(work.path());
    fs::create_directory(work.file("clips"));
    { std::ofstream(work.file("clip-list.txt")) << "x\n"; }
    testsupport::TempFolder state;
    LetProgramsWrite(state.path());
    const RunResult listed =
        RunInstalled({At("usr/bin/reelsmith-cli"), "--list-profiles"}, state.path());
    ASSERT_EQ(listed.exitCode, 0) << listed.output;
    const std::vector<std::string> profiles = Lines(listed.output);
    ASSERT_GE(profiles.size(), 10U);

    struct Case {
        std::vector<std::string> words; // the command line so far, the last word being typed
        std::vector<std::string> offered;
    };
    const std::vector<Case> cases = {
        {{"reelsmith-cli", "--list"}, {"--list-profiles"}},
        {{"reelsmith-cli", "--st"}, {"--stop-on-failure"}},
        {{"reelsmith-cli", "-p", ""}, profiles},
        {{"reelsmith-cli", "-p", "RM"}, {"RM - RealMedia"}},
        {{"reelsmith-cli", "a.mp4", "--profile", "MP4 - H.264 7"}, {"MP4 - H.264 720p + AAC"}},
        // A name begun with a quote, or with its spaces escaped.
        {{"reelsmith-cli", "-p", "\"WebM"}, {"WebM - VP9 + Opus"}},
        {{"reelsmith-cli", "--show-profile", "MP4\\ -\\ Sm"},
         {"MP4 - Small Player (MPEG-4 320x240 + AAC)"}},
        // --profile=NAME reaches the completion as "--profile", "=", "NAME".
        {{"reelsmith-cli", "--profile", "=", "MKV"}, {"MKV - HEVC + Opus"}},
        {{"reelsmith-cli", "--progress", "="}, {"jsonl"}},
        {{"reelsmith-cli", "-j", ""}, {"auto"}},
        {{"reelsmith-cli", "-o", work.path() + "/c"}, {work.path() + "/clips"}},
        {{"reelsmith-cli", "--files-from", work.path() + "/clip-"},
         {work.path() + "/clip-list.txt"}},
        {{"reelsmith-cli", "-p", "No such profile"}, {}},
        {{"reelsmith-cli", "--keep"}, {"--keep-tree"}},
        // After "--" only files, even when the word begins with "-".
        {{"reelsmith-cli", "--", "--kee"}, {}},
        {{"reelsmith-cli", "-p", "RM - RealMedia", "--", work.path() + "/clip-"},
         {work.path() + "/clip-list.txt"}},
    };
    // The script sources the completion file ($1), exits with 3 unless a completion is registered
    // for reelsmith-cli, and then sets COMP_WORDS and COMP_CWORD. It calls the function with the
    // command, the current word and the previous word, as bash does, and prints the replies
    // sorted.
    const std::string script = R"(
        source "$1"; shift
        complete -p reelsmith-cli >&2 || exit 3
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        _reelsmith_cli reelsmith-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf '%s\n' "${COMPREPLY[@]}" | sort)";
    for (const Case& c : cases) {
        // Putting the package's usr/bin first on PATH means any command the completion runs by
        // name resolves to the packaged one. The "bash" after the script becomes $0, so the
        // completion file is $1 and the words follow.
        std::vector<std::string> argv = {"env",
                                         "PATH=" + At("usr/bin") + ":/usr/bin:/bin",
                                         "bash",
                                         "-c",
                                         script,
                                         "bash",
                                         At("usr/share/bash-completion/completions/reelsmith-cli")};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        const RunResult completed = RunInstalled(argv, state.path());
        std::string shown;
        for (const std::string& w : c.words) {
            shown += "[" + w + "] ";
        }
        ASSERT_EQ(completed.exitCode, 0) << shown << completed.output;
        std::vector<std::string> offered;
        for (const std::string& line : Lines(completed.output)) {
            // Drops the "complete ..." line that `complete -p` printed and any empty lines,
            // keeping only the replies.
            if (line.rfind("complete ", 0) != 0 && !line.empty()) {
                offered.push_back(line);
            }
        }
        // Both sides are sorted, so order never matters; an empty `offered` means no reply at all.
        std::vector<std::string> want = c.offered;
        std::sort(want.begin(), want.end());
        std::sort(offered.begin(), offered.end());
        EXPECT_EQ(offered, want) << shown;
    }
}

// Installed, the program folder belongs to root: the runtime files go to the user's state
// folder, and the program folder is left exactly as it was.
TEST_F(Package, InstalledProgramsWriteTheirRuntimeFilesIntoTheStateFolder) {
    testsupport::TempFolder state;
    testsupport::TempFolder work;
    LetProgramsWrite(state.path());
    LetProgramsWrite(work.path());
    ASSERT_TRUE(testsupport::generateClip(work.file("clip.mp4"), 1.0));
    const std::string programFolder = At("usr/lib/reelsmith");

    // The setting is real: the runs below cannot write into the program folder.
    EXPECT_NE(RunInstalled({"test", "-w", programFolder}, state.path()).exitCode, 0);

    // Records the path of each entry with its size, or "folder" for anything that is not a regular
    // file, for the comparison at the end.
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::recursive_directory_iterator(programFolder)) {
        before[entry.path().string()] =
            entry.is_regular_file() ? std::to_string(entry.file_size()) : "folder";
    }

    // Each input follows its own "-p", so one batch yields out/clip.avi and out/clip.rm.
    const RunResult converted = RunInstalled({At("usr/bin/reelsmith-cli"), "-o", work.file("out"),
                                              "-p", "AVI - MPEG-4 + MP3", work.file("clip.mp4"),
                                              "-p", "RM - RealMedia", work.file("clip.mp4")},
                                             state.path());
    ASSERT_EQ(converted.exitCode, 0) << converted.output;
    EXPECT_EQ(testsupport::inspectMedia(work.file("out/clip.avi")).videoCodec, "mpeg4");
    EXPECT_TRUE(testsupport::inspectMedia(work.file("out/clip.rm")).opened);

    // The RealMedia library's trace, the one runtime file that stays after a batch.
    const std::vector<std::string> runtime = testsupport::namesIn(state.file("reelsmith"));
    EXPECT_NE(std::find(runtime.begin(), runtime.end(), "trace.log"), runtime.end())
        << converted.output;
    for (const std::string& name : runtime) {
        // No ".avs" file may remain in the state folder after the batch.
        EXPECT_FALSE(name.ends_with(".avs")) << name;
    }

    std::map<std::string, std::string> after;
    for (const auto& entry : fs::recursive_directory_iterator(programFolder)) {
        after[entry.path().string()] =
            entry.is_regular_file() ? std::to_string(entry.file_size()) : "folder";
    }
    // Equal maps mean no entry under the program folder was added, removed or resized.
    EXPECT_EQ(after, before);
}

} // namespace
