// End to end: generated clips converted through the facade with the shipped profiles, as
// the batch worker prepares each job, and every output checked with libavformat.
#include "COMMON/AppFolder.h"
#include "COMMON/CTavixMediaCntl.h"
#include "COMMON/EventLog.h"
#include "profiles/CProfile.h"
#include "profiles/CProfilePanel.h"
#include "profiles/ParameterBuilder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <signal.h>
#include <thread>
#include <unistd.h>

using testsupport::generateClip;
using testsupport::TempFolder;

namespace {

using testsupport::inspectMedia;
using testsupport::MediaFacts;

// Walks the profile's singly linked option list from pFirst and returns the first entry with that
// key, or null when the profile has no such option.
const COptionEntry* option(const CProfile& profile, const std::string& key) {
    for (const COptionEntry* e = profile.pFirst; e != nullptr; e = e->pNext) {
        if (e->szKey == key) {
            return e;
        }
    }
    return nullptr;
}

// What a profile's codec choice looks like once written.
const std::map<std::string, std::string> kCodecNames = {
    {"mpeg4", "mpeg4"},
    {"xvid", "mpeg4"},
    {"libxvid", "mpeg4"},
    {"flv", "flv1"},
    {"flv1", "flv1"},
    {"h263", "h263"},
    {"wmv1", "wmv1"},
    {"wmv2", "wmv2"},
    {"mpeg1video", "mpeg1video"},
    {"mpeg2video", "mpeg2video"},
    {"libx264", "h264"},
    {"h264", "h264"},
    {"libvpx-vp9", "vp9"},
    {"vp9", "vp9"},
    {"libx265", "hevc"},
    {"hevc", "hevc"},
    {"mp3", "mp3"},
    {"libmp3lame", "mp3"},
    {"aac", "aac"},
    {"wmav2", "wmav2"},
    {"wmav1", "wmav1"},
    {"mp2", "mp2"},
    {"ac3", "ac3"},
    {"libopus", "opus"},
    {"opus", "opus"},
    {"libvorbis", "vorbis"},
    {"vorbis", "vorbis"},
    {"amr_nb", "amr_nb"},
    {"libopencore_amrnb", "amr_nb"},
};

// libavformat's names for the containers of each extension.
const std::map<std::string, std::set<std::string>> kContainers = {
    {"avi", {"avi"}},
    {"flv", {"flv"}},
    {"3gp", {"mov,mp4,m4a,3gp,3g2,mj2"}},
    {"mp4", {"mov,mp4,m4a,3gp,3g2,mj2"}},
    {"m4a", {"mov,mp4,m4a,3gp,3g2,mj2"}},
    {"mov", {"mov,mp4,m4a,3gp,3g2,mj2"}},
    {"wmv", {"asf"}},
    {"asf", {"asf"}},
    {"mpg", {"mpeg", "mpegvideo"}},
    {"mpeg", {"mpeg", "mpegvideo"}},
    {"vob", {"mpeg"}},
    {"webm", {"matroska,webm"}},
    {"mkv", {"matroska,webm"}},
    {"mp3", {"mp3"}},
};

// Shared between the conversion's progress callback and the test: values records every percent
// reported, and onProgress is an optional hook a test sets to act during a conversion.
struct ProgressLog {
    std::mutex lock;
    std::vector<int> values;
    std::function<void(int)> onProgress;
};

// Progress callback handed to the facade; user is the ProgressLog set as pUser in SetUp.
void recordProgress(std::int32_t percent, void* user) {
    auto* log = static_cast<ProgressLog*>(user);
    std::function<void(int)> hook;
    {
        std::lock_guard guard(log->lock);
        log->values.push_back(percent);
        // The hook is copied under the lock and called after it is released, so a hook that takes
        // time or kills the converter does not hold up the next recordProgress call.
        hook = log->onProgress;
    }
    if (hook) {
        hook(percent);
    }
}

class ConversionTest : public ::testing::Test {
protected:
    // Generates the two 3-second source clips and lists the shipped profiles once for the whole
    // suite; every test reads them through the static pointers.
    static void SetUpTestSuite() {
        media = new TempFolder();
        generateClip(media->file("clip.mp4"), 3, true, true,
                     {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"});
        generateClip(media->file("clip.avi"), 3, true, true,
                     {"-c:v", "mpeg4", "-c:a", "libmp3lame"});
        panel = new CProfilePanel();
        panel->ListProfiles(GetAppFolder() + "outputset/");
    }
    // Deletes the panel and the media folder created in SetUpTestSuite; the folder's clips go with
    // it.
    static void TearDownTestSuite() {
        delete panel;
        delete media;
    }

    void SetUp() override {
        // A fresh setup for each test, pointing the progress callback at this fixture's own
        // ProgressLog; bInitEncoder must answer 1 or the test stops.
        setup = EncoderSetup{};
        setup.pfnProgress = recordProgress;
        setup.pUser = &progress;
        ASSERT_EQ(facade.bInitEncoder(&setup), 1);
    }

    // Probes the source and prepares the job the way the batch worker does.
    bool prepareJob(ConvertJob& job, CProfile* profile, const std::string& source,
                    const std::string& target) {
        // The job is reset first, so the copy of at most size minus one bytes leaves the last byte
        // of szSourceFile as it was in the reset job.
        job = ConvertJob{};
        std::strncpy(job.szSourceFile, source.c_str(), sizeof job.szSourceFile - 1);
        // The facade fills the job's facts about the source from its file; a probe that does not
        // answer 1 ends the preparation with false.
        if (facade.bGetMediaFileContent(source.c_str(), &job) != 1) {
            return false;
        }
        job.pProfile = profile;
        // With the probed job and the profile in place, the same preparation the batch worker uses
        // builds the job for the given target.
        return PrepareJobForConversion(job, target);
    }

    std::unique_ptr<CProfile> load(const std::string& name) {
        auto profile = std::make_unique<CProfile>();
        // Each call loads a new CProfile, so a job never shares a profile with another test step.
        EXPECT_EQ(panel->bLoadProfile(name, profile.get()), 1);
        return profile;
    }

    // The first shipped profile whose extension is `ext` and format is not RealMedia.
    std::string profileWithExtension(const std::string& ext) {
        // Profiles are tried in the panel's order and each one is loaded to read its extension and
        // format; an empty string means none matched.
        for (const std::string& name : panel->ProfileNames()) {
            auto p = load(name);
            if (p->szExtName == ext && p->szFormat != "rm") {
                return name;
            }
        }
        return {};
    }

    static TempFolder* media;
    static CProfilePanel* panel;
    EncoderSetup setup{};
    ProgressLog progress;
    CTavixMediaCntl facade;
};

TempFolder* ConversionTest::media = nullptr;
CProfilePanel* ConversionTest::panel = nullptr;

// Converts the mp4 clip with every shipped profile and checks each output against what its profile
// asked for.
TEST_F(ConversionTest, EveryShippedProfileConverts) {
    ASSERT_GE(panel->ProfileNames().size(), 14u);
    TempFolder out;
    int converted = 0;
    for (const std::string& name : panel->ProfileNames()) {
        auto profile = load(name);
        // Profiles with format rm or RM are passed over, so of the at least 14 listed, at least 13
        // are expected to convert.
        if (profile->szFormat == "rm" || profile->szFormat == "RM") {
            continue;
        }
        SCOPED_TRACE(name);
        // The running count makes each target's name unique, for example out-0.mp4 and then
        // out-1.avi.
        const std::string target =
            out.file("out-" + std::to_string(converted) + "." + profile->szExtName);
        ConvertJob job;
        ASSERT_TRUE(prepareJob(job, profile.get(), media->file("clip.mp4"), target));
        // Cleared before each conversion so the checks below see only this profile's progress.
        progress.values.clear();
        ASSERT_EQ(facade.bDoConvert(&job), 1);
        ++converted;

        const MediaFacts facts = inspectMedia(target);
        ASSERT_TRUE(facts.opened) << "no readable output at " << target;
        // kContainers gives the names libavformat reports for a container; for example mp4, m4a
        // and 3gp all read back as "mov,mp4,m4a,3gp,3g2,mj2"; extensions not in the map skip this
        // check.
        const auto containers = kContainers.find(profile->szExtName);
        if (containers != kContainers.end()) {
            EXPECT_TRUE(containers->second.count(facts.container)) << facts.container;
        }
        // kCodecNames turns the profile's codec choice into the name the output reports, so
        // libx264 must read back as h264 and libmp3lame as mp3; a choice not in the map is not
        // checked.
        if (const COptionEntry* v = option(*profile, "vcodec");
            v != nullptr && kCodecNames.count(v->szValue)) {
            EXPECT_EQ(facts.videoCodec, kCodecNames.at(v->szValue));
        }
        if (const COptionEntry* a = option(*profile, "acodec");
            a != nullptr && kCodecNames.count(a->szValue)) {
            EXPECT_EQ(facts.audioCodec, kCodecNames.at(a->szValue));
        }
        // The size is checked only when the profile has an s option and the output has a video
        // stream; "%dx%d" reads "320x240" as width 320 and height 240, and any other form is
        // skipped.
        if (const COptionEntry* s = option(*profile, "s");
            s != nullptr && !facts.videoCodec.empty()) {
            int w = 0, h = 0;
            if (std::sscanf(s->szValue.c_str(), "%dx%d", &w, &h) == 2) {
                EXPECT_EQ(facts.width, w);
                EXPECT_EQ(facts.height, h);
            }
        }
        // Every output must keep the clip's 3 seconds within half a second.
        EXPECT_NEAR(facts.duration, 3.0, 0.5);
        ASSERT_FALSE(progress.values.empty());
        // Progress must never go back and must stay between 1 and 100.
        for (std::size_t i = 1; i < progress.values.size(); ++i) {
            EXPECT_GE(progress.values[i], progress.values[i - 1]);
        }
        for (int p : progress.values) {
            EXPECT_GE(p, 1);
            EXPECT_LE(p, 100);
        }
    }
    EXPECT_GE(converted, 13);
}

// Converts with an avi profile and checks that the command line is written to the event log as an
// information entry.
TEST_F(ConversionTest, CommandLineReachesTheEventLog) {
    testsupport::EventLogCapture log;
    TempFolder out;
    const std::string name = profileWithExtension("avi");
    ASSERT_FALSE(name.empty());
    auto profile = load(name);
    ConvertJob job;
    ASSERT_TRUE(prepareJob(job, profile.get(), media->file("clip.avi"), out.file("x.avi")));
    ASSERT_EQ(facade.bDoConvert(&job), 1);
    bool found = false;
    for (const auto& e : log.entries()) {
        if (e.type == EVENTLOG_INFORMATION_TYPE && e.id == EVENT_ID_COMMAND_LINE) {
            found = true;
            // rfind at position 0 is a starts-with test: the text must begin with -i and an
            // opening quote, followed somewhere by the target path.
            EXPECT_EQ(e.text.rfind("-i \"", 0), 0u) << e.text;
            EXPECT_NE(e.text.find(out.file("x.avi")), std::string::npos);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(ConversionTest, AwkwardFileNamesConvert) {
    // Names with a space, quote, leading dash, non-ASCII bytes, newline, backslash, printf-style
    // percent and single quotes; each is a copy of the mp4 clip whatever its extension says.
    const std::string names[] = {
        "with space.mp4", "quote\"d.mp4",    "-leading-dash.mp4", "caf\xC3\xA9 \xE6\x97\xA5.mp4",
        "new\nline.mp4",  "back\\slash.mkv", "percent%d.mov",     "'single'.wmv",
    };
    const std::string name = profileWithExtension("avi");
    ASSERT_FALSE(name.empty());
    TempFolder folder;
    for (const std::string& source : names) {
        SCOPED_TRACE(source);
        const std::string sourcePath = folder.file(source);
        std::filesystem::copy_file(media->file("clip.mp4"), sourcePath);
        auto profile = load(name);
        // The target carries the same awkward name, so both the input and the output path are
        // tested.
        const std::string target = folder.file("out " + source + ".avi");
        ConvertJob job;
        ASSERT_TRUE(prepareJob(job, profile.get(), sourcePath, target));
        ASSERT_EQ(facade.bDoConvert(&job), 1);
        const MediaFacts facts = inspectMedia(target);
        EXPECT_TRUE(facts.opened);
        EXPECT_NEAR(facts.duration, 3.0, 0.5);
        // The conversion must read the source and leave it in place.
        EXPECT_TRUE(std::filesystem::exists(sourcePath)) << "the source must stay";
    }
}

// A 321 by 241 source through the first mp4, mkv and wmv profiles must give even sizes, with the
// width kept at 320 or more.
TEST_F(ConversionTest, OddSizedSourcesConvertWithEvenOnlyEncoders) {
    const std::string source = media->file("odd.avi");
    ASSERT_TRUE(testsupport::generateMedia(
        source, {"-f", "lavfi", "-i", "testsrc=size=321x241:rate=25:duration=2", "-f", "lavfi",
                 "-i", "sine=duration=2", "-c:v", "mpeg4", "-c:a", "libmp3lame"}));
    TempFolder out;
    int tried = 0;
    for (const char* ext : {"mp4", "mkv", "wmv"}) {
        SCOPED_TRACE(ext);
        const std::string name = profileWithExtension(ext);
        if (name.empty()) {
            continue;
        }
        ++tried;
        auto profile = load(name);
        const std::string target = out.file(std::string("odd.") + ext);
        ConvertJob job;
        ASSERT_TRUE(prepareJob(job, profile.get(), source, target));
        ASSERT_EQ(facade.bDoConvert(&job), 1);
        const MediaFacts facts = inspectMedia(target);
        ASSERT_TRUE(facts.opened);
        EXPECT_EQ(facts.width % 2, 0);
        EXPECT_EQ(facts.height % 2, 0);
        EXPECT_GE(facts.width, 320);
    }
    // Each of the three extensions must have a shipped profile, or the test fails instead of
    // passing on fewer.
    EXPECT_EQ(tried, 3);
}

// The converter program is a child of this process; find it to act on it.
pid_t findConverterChild() {
    // Scans /proc for a process whose parent is this test and whose command name is convert; the
    // last match is returned, and 0 when there is none.
    const pid_t self = ::getpid();
    DIR* proc = ::opendir("/proc");
    pid_t found = 0;
    while (dirent* d = ::readdir(proc)) {
        // atoi gives 0 for entries that are not numbers, such as self, so only process folders are
        // read.
        const pid_t pid = static_cast<pid_t>(std::atoi(d->d_name));
        if (pid <= 0) {
            continue;
        }
        std::ifstream stat("/proc/" + std::string(d->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The command name sits in parentheses and may itself contain spaces or parentheses, so
        // the fields after it are found from the last closing parenthesis.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        char state = 0;
        int ppid = 0;
        // After the name come the state letter and then the parent's id.
        std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid);
        if (ppid == self && line.find("(convert)") != std::string::npos) {
            found = pid;
        }
    }
    ::closedir(proc);
    return found;
}

// A 90-second conversion is stopped early; the output must be a valid shorter file and no
// converter may be left running.
TEST_F(ConversionTest, StopEndsALongConversionWithAValidShorterFile) {
    const std::string source = media->file("long.avi");
    ASSERT_TRUE(generateClip(source, 90, true, true, {"-c:v", "mpeg4", "-c:a", "libmp3lame"}));
    const std::string name = profileWithExtension("mp4");
    ASSERT_FALSE(name.empty());
    auto profile = load(name);
    TempFolder out;
    ConvertJob job;
    ASSERT_TRUE(prepareJob(job, profile.get(), source, out.file("stopped.mp4")));
    std::atomic<bool> stopped{false};
    progress.onProgress = [&](int percent) {
        // exchange lets only the first report of 3 percent or more start the stop, and StopConvert
        // runs on its own thread rather than inside the progress callback.
        if (percent >= 3 && !stopped.exchange(true)) {
            std::thread([this] { facade.StopConvert(); }).detach();
        }
    };
    EXPECT_EQ(facade.bDoConvert(&job), 1); // a stopped conversion answers like a finished one
    ASSERT_TRUE(stopped);
    const MediaFacts facts = inspectMedia(out.file("stopped.mp4"));
    ASSERT_TRUE(facts.opened);
    EXPECT_GT(facts.duration, 0.5);
    // Between half a second and 80 seconds: some was converted, but not the whole 90.
    EXPECT_LT(facts.duration, 80.0);
    EXPECT_EQ(findConverterChild(), 0);
}

// The converter child is killed outright during a conversion; bDoConvert must return and leave no
// target.
TEST_F(ConversionTest, KilledConverterLeavesNoTargetAndNoHang) {
    const std::string source = media->file("long-kill.avi");
    ASSERT_TRUE(generateClip(source, 60, true, true, {"-c:v", "mpeg4", "-c:a", "libmp3lame"}));
    const std::string name = profileWithExtension("mp4");
    ASSERT_FALSE(name.empty());
    auto profile = load(name);
    TempFolder out;
    ConvertJob job;
    ASSERT_TRUE(prepareJob(job, profile.get(), source, out.file("killed.mp4")));
    std::atomic<bool> killed{false};
    progress.onProgress = [&](int percent) {
        // At the first report of 2 percent or more, the converter found under /proc gets SIGKILL,
        // which it cannot handle or clean up after.
        if (percent >= 2 && !killed.exchange(true)) {
            const pid_t pid = findConverterChild();
            ASSERT_GT(pid, 0);
            ::kill(pid, SIGKILL);
        }
    };
    facade.bDoConvert(&job);
    ASSERT_TRUE(killed);
    // The batch judges by the target: none may be there.
    EXPECT_FALSE(std::filesystem::exists(out.file("killed.mp4")));
}

} // namespace
