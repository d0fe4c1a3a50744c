// The GStreamer pipeline behind the preview, driven directly on generated clips.
#include "GraphNotifyCounter.h"
#include "PreviewClips.h"
#include "preview/CMediaGraph.h"
#include "preview/CVideoPicture.h"
#include "preview/PreviewConstants.h"
#include "support/TestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace previewtest;
using PreviewConstants::EC_COMPLETE;
using PreviewConstants::EC_ERRORABORT;

namespace {

// Answers -1 when no position is available, because a failed GetCurrentPosition leaves its
// argument unwritten.
double Position(CMediaGraph& graph) {
    double seconds = -1;
    graph.GetCurrentPosition(seconds);
    return seconds;
}

// Takes events until one with this code comes or none is left.
bool TakeEvent(CMediaGraph& graph, long wanted) {
    long code = 0;
    std::intptr_t p1 = 0;
    std::intptr_t p2 = 0;
    // A zero wait ends the loop as soon as the queue is empty. Events with other codes are
    // consumed and lost.
    while (graph.GetEvent(code, p1, p2, 0)) {
        if (code == wanted) {
            return true;
        }
    }
    return false;
}

struct FormatCase {
    const char* name;
    Clip clip;
    bool video;
};

// Lets googletest print a case by its name instead of its bytes.
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

class MediaGraphFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(MediaGraphFormats, RendersPlaysPausesSeeksAndStops) {
    const FormatCase& c = GetParam();
    const std::string path = ClipPath(c.clip);
    {
        CMediaGraph graph;
        ASSERT_TRUE(graph.Create());
        // Create succeeds only once per graph. LivePipelines counts pipelines across all graphs,
        // and Stop on a stopped graph still answers true.
        EXPECT_FALSE(graph.Create()) << "a second pipeline on the same graph";
        EXPECT_EQ(CMediaGraph::LivePipelines(), 1);
        EXPECT_TRUE(graph.IsStopped());
        EXPECT_TRUE(graph.Stop()) << "already stopped";

        CVideoPicture picture;
        GraphNotifyCounter notify;
        ASSERT_TRUE(graph.RenderFile(path)) << path;
        EXPECT_TRUE(graph.SetDisplayWindow(&picture));
        EXPECT_TRUE(graph.SetNotifyWindow(&notify));

        double duration = 0;
        ASSERT_TRUE(graph.GetDuration(duration));
        // The measured length must lie within 0.3 seconds of the length the clip was generated
        // with.
        EXPECT_NEAR(duration, ClipSeconds(c.clip), 0.3);
        if (c.video) {
            // The first picture is shown while the file waits, paused, to be played.
            EXPECT_TRUE(WaitUntil([&] { return picture.HasFrame(); }));
        }

        EXPECT_TRUE(graph.Run());
        EXPECT_TRUE(WaitUntil([&] { return graph.IsRunning(); }));
        EXPECT_TRUE(graph.Run()) << "already running";
        EXPECT_TRUE(WaitUntil([&] { return Position(graph) > 0.5; }));
        if (c.video) {
            EXPECT_TRUE(WaitUntil([&] { return picture.FramesReceived() > 3; }));
        } else {
            // The audio-only MP3 must never put a frame on the picture.
            EXPECT_FALSE(picture.HasFrame());
        }

        EXPECT_TRUE(graph.Pause());
        EXPECT_TRUE(WaitUntil([&] { return graph.IsPaused(); }));
        EXPECT_TRUE(graph.SetCurrentPosition(1.0));
        EXPECT_TRUE(WaitUntil([&] {
            const double p = Position(graph);
            return p > 0.55 && p < 1.05;
        })) << Position(graph);

        EXPECT_TRUE(graph.Stop());
        EXPECT_TRUE(graph.IsStopped());
        // Release drops the pipeline before the graph object itself is destroyed: the media event
        // source becomes null and the live count returns to 0.
        graph.Release();
        EXPECT_EQ(graph.GetMediaEvent(), nullptr);
        EXPECT_EQ(CMediaGraph::LivePipelines(), 0);
        // The picture shows its idle face again.
        EXPECT_TRUE(WaitUntil([&] { return !picture.HasFrame(); }));
    }
    EXPECT_EQ(CMediaGraph::LivePipelines(), 0);
}

// The lambda names each instance after its case, so a failure reads as, for example,
// RendersPlaysPausesSeeksAndStops/Mkv.
INSTANTIATE_TEST_SUITE_P(Clips, MediaGraphFormats,
                         ::testing::Values(FormatCase{"Mp4", Clip::Mp4, true},
                                           FormatCase{"Mkv", Clip::Mkv, true},
                                           FormatCase{"Avi", Clip::Avi, true},
                                           FormatCase{"Flv", Clip::Flv, true},
                                           FormatCase{"Mp3", Clip::Mp3, false},
                                           FormatCase{"OddName", Clip::OddName, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without Create no call succeeds, and the output arguments keep their starting values 42 and 7.
// Release may be called twice on an empty graph.
TEST(MediaGraph, WithoutAPipelineEveryCallFailsAndWritesNothing) {
    CMediaGraph graph;
    double seconds = 42;
    long code = 7;
    std::intptr_t p1 = 0;
    std::intptr_t p2 = 0;
    EXPECT_FALSE(graph.RenderFile(ClipPath(Clip::Mp4)));
    EXPECT_FALSE(graph.SetDisplayWindow(nullptr));
    EXPECT_FALSE(graph.SetNotifyWindow(nullptr));
    EXPECT_FALSE(graph.Run());
    EXPECT_FALSE(graph.Pause());
    EXPECT_FALSE(graph.Stop());
    EXPECT_FALSE(graph.IsRunning());
    EXPECT_FALSE(graph.IsPaused());
    EXPECT_FALSE(graph.IsStopped());
    EXPECT_FALSE(graph.GetCurrentPosition(seconds));
    EXPECT_FALSE(graph.GetDuration(seconds));
    EXPECT_FALSE(graph.SetCurrentPosition(1));
    EXPECT_FALSE(graph.GetEvent(code, p1, p2, 0));
    EXPECT_EQ(seconds, 42);
    EXPECT_EQ(code, 7);
    graph.Release();
    graph.Release();
}

TEST(MediaGraph, RandomBytesAreRefusedAndReportedAsAnError) {
    CMediaGraph graph;
    ASSERT_TRUE(graph.Create());
    // RenderFile refuses the random bytes, but the pipeline stays live until Release, as the count
    // check at the end shows.
    EXPECT_FALSE(graph.RenderFile(ClipPath(Clip::Garbage)));
    GraphNotifyCounter notify;
    graph.SetNotifyWindow(&notify);
    double seconds = 42;
    EXPECT_FALSE(graph.GetDuration(seconds));
    EXPECT_FALSE(graph.GetCurrentPosition(seconds));
    EXPECT_EQ(seconds, 42) << "an unread value is not written";
    // The error that was waiting is announced once a window is named.
    EXPECT_TRUE(WaitUntil([&] { return notify.count > 0; }));
    // The held error arrives with the code EC_ERRORABORT.
    EXPECT_TRUE(TakeEvent(graph, EC_ERRORABORT));
    graph.Run();
    graph.Release();
    EXPECT_EQ(CMediaGraph::LivePipelines(), 0);
}

TEST(MediaGraph, EndOfMediaIsAnnouncedAsComplete) {
    CMediaGraph graph;
    ASSERT_TRUE(graph.Create());
    GraphNotifyCounter notify;
    ASSERT_TRUE(graph.RenderFile(ClipPath(Clip::TwoSeconds)));
    graph.SetNotifyWindow(&notify);
    graph.Run();
    bool complete = false;
    // The flag complete latches because TakeEvent consumes the events it reads. The limit of 8000
    // given to WaitUntil leaves room for the two-second clip to reach its end.
    EXPECT_TRUE(WaitUntil(
        [&] {
            if (notify.count > 0) {
                complete = complete || TakeEvent(graph, EC_COMPLETE);
            }
            return complete;
        },
        8000));
    // A negative position is refused.
    EXPECT_FALSE(graph.SetCurrentPosition(-1));
}

TEST(MediaGraph, NamesBeyondTheOldPathLimitPlay) {
    testsupport::TempFolder folder;
    std::filesystem::path deep = folder.path();
    // Three folders of 120 characters each push the path past 400 characters, well beyond the 260
    // that the test's name refers to.
    for (int i = 0; i < 3; ++i) {
        deep /= std::string(120, static_cast<char>('a' + i));
    }
    std::filesystem::create_directories(deep);
    const std::filesystem::path target = deep / "a clip whose path is longer than 260.mkv";
    std::filesystem::copy_file(ClipPath(Clip::Mkv), target);
    ASSERT_GT(target.string().size(), 400u);

    CMediaGraph graph;
    ASSERT_TRUE(graph.Create());
    EXPECT_TRUE(graph.RenderFile(target.string()));
    double duration = 0;
    EXPECT_TRUE(graph.GetDuration(duration));
    EXPECT_NEAR(duration, 3, 0.3);
}

// The sound goes to the named sink, or to a silent one where that cannot open.
TEST(MediaGraph, AudioSinkFallsBackToASilentOne) {
    struct Case {
        const char* wanted;
        const char* used;
    } cases[] = {{"fakesink", "fakesink"}, {"no-such-sink", "fakesink"}, {"", nullptr}};
    const char* before = std::getenv("REELSMITH_PREVIEW_AUDIO_SINK");
    const std::string saved = before != nullptr ? before : "";
    for (const Case& c : cases) {
        setenv("REELSMITH_PREVIEW_AUDIO_SINK", c.wanted, 1);
        CMediaGraph graph;
        ASSERT_TRUE(graph.Create()) << c.wanted;
        if (c.used != nullptr) {
            EXPECT_EQ(graph.AudioSinkName(), c.used) << c.wanted;
        } else {
            // The machine's default: its own output where there is one, else silence.
            EXPECT_FALSE(graph.AudioSinkName().empty());
        }
        ASSERT_TRUE(graph.RenderFile(ClipPath(Clip::Mp3))) << c.wanted;
        graph.Run();
        // Playing the MP3 past 0.3 seconds shows that the chosen sink really consumes the sound.
        EXPECT_TRUE(WaitUntil([&] { return Position(graph) > 0.3; })) << c.wanted;
    }
    // Puts back the earlier value, or an empty one if the variable was unset.
    setenv("REELSMITH_PREVIEW_AUDIO_SINK", saved.c_str(), 1);
}

} // namespace
