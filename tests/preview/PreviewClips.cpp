/*
 * Builds the media files the preview tests play, each on its first request, into one temporary
 * folder that lasts for the whole process. Most clips come from a recipe of file name, length,
 * streams and encoder arguments that is handed to the shared clip generator. A longer test pattern
 * and an empty WAV are passed to the media generator as lavfi input arguments, and the garbage
 * clip is written byte by byte from a seeded generator. ClipPath caches each path so that a clip
 * is made only once, and ClipSeconds gives the length it was made with. WaitUntil and RunEvents
 * run the Qt event loop in short slices, so the player's signals are delivered while a test waits.
 */
#include "PreviewClips.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace previewtest {
namespace {

// One clip's file name, its length in seconds, which streams it holds, and the encoder arguments
// added for it.
struct ClipRecipe {
    std::string name;
    double seconds;
    bool video;
    bool audio;
    std::vector<std::string> extra;
};

// A key frame every 0.4 s at 25 pictures a second, so that key-frame seeks land near
// where they aim.
const std::vector<std::string> H264 = {"-c:v",     "libx264", "-preset", "ultrafast",
                                       "-pix_fmt", "yuv420p", "-g",      "10"};

// The first list is taken by value, so the shared H264 list is copied and left unchanged when
// options are appended to it.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The three clips not made from a recipe fall through to an empty one; Generate deals with them
// before it ever asks here.
ClipRecipe RecipeFor(Clip clip) {
    switch (clip) {
    case Clip::Mp4:
        return {"clip.mp4", 3, true, true, Join(H264, {"-c:a", "aac"})};
    case Clip::Mkv:
        return {"clip.mkv", 3, true, true, Join(H264, {"-c:a", "libvorbis"})};
    case Clip::Avi:
        return {"clip.avi", 3, true, true, {"-c:v", "mpeg4", "-c:a", "libmp3lame"}};
    case Clip::Flv:
        return {"clip.flv", 3, true, true, {"-c:v", "flv", "-c:a", "libmp3lame"}};
    case Clip::Mp3:
        return {"clip.mp3", 3, false, true, {"-c:a", "libmp3lame"}};
    case Clip::OddName:
        return {"it's a \"quoted\" clip – ünïcødé Ωmega.mkv", 3, true, true,
                Join(H264, {"-c:a", "libvorbis"})};
    case Clip::TwoSeconds:
        return {"two seconds.mp4", 2, true, true, Join(H264, {"-c:a", "aac"})};
    case Clip::OneKeyFrame:
        // The -g 1000 comes after the shared -g 10, and scene-cut key frames are turned off, so
        // the first picture stays the only key frame of the 6 s clip.
        return {"one key frame.mp4", 6, true, false,
                Join(H264, {"-g", "1000", "-sc_threshold", "0"})};
    case Clip::TenAndAHalf:
    case Clip::Silence:
    case Clip::Garbage:
        break;
    }
    return {};
}

// A function-local static, so the folder is made on first use and stays until the process ends,
// keeping every generated clip for later tests.
testsupport::TempFolder& Folder() {
    static testsupport::TempFolder folder;
    return folder;
}

std::string Generate(Clip clip) {
    switch (clip) {
    case Clip::TenAndAHalf: {
        const std::string path = Folder().file("ten and a half.mp4");
        // The testsrc pattern runs at 20 pictures a second for 10.5 s, and -g 4 then puts a key
        // frame every 0.2 s.
        testsupport::generateMedia(
            path, Join({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=20:duration=10.5"},
                       Join(H264, {"-g", "4"})));
        return path;
    }
    case Clip::Silence: {
        const std::string path = Folder().file("silence.wav");
        // The -t 0 setting keeps no samples, which leaves a header with a length of zero.
        testsupport::generateMedia(path, {"-f", "lavfi", "-i", "sine=duration=1", "-t", "0"});
        return path;
    }
    case Clip::Garbage: {
        const std::string path = Folder().file("garbage.mp4");
        // The fixed seed writes the same 64 KiB of noise on every run, so a failure that involves
        // this file can be repeated.
        std::mt19937 random(11);
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 64 * 1024; ++i) {
            out.put(static_cast<char>(random() & 0xff));
        }
        return path;
    }
    default: {
        const ClipRecipe recipe = RecipeFor(clip);
        const std::string path = Folder().file(recipe.name);
        testsupport::generateClip(path, recipe.seconds, recipe.video, recipe.audio, recipe.extra);
        return path;
    }
    }
}

} // namespace

// A clip is generated only when it is missing from the map; later calls return the cached path
// without touching the file.
std::string ClipPath(Clip clip) {
    static std::map<Clip, std::string> made;
    auto found = made.find(clip);
    if (found == made.end()) {
        found = made.emplace(clip, Generate(clip)).first;
    }
    return found->second;
}

// These lengths match the recipes and generator arguments above. The default covers the six 3 s
// clips, and the two clips without a playable stream count as 0.
double ClipSeconds(Clip clip) {
    switch (clip) {
    case Clip::TwoSeconds:
        return 2;
    case Clip::TenAndAHalf:
        return 10.5;
    case Clip::OneKeyFrame:
        return 6;
    case Clip::Silence:
    case Clip::Garbage:
        return 0;
    default:
        return 3;
    }
}

// The condition is checked before any waiting, so one that already holds returns true at once.
// Each round runs pending events for up to 10 ms and then sleeps 5 ms. The timeout is tested only
// after a failed check, so the last check falls at or just past timeoutMs.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

// Unlike WaitUntil, this always runs for the full time, for tests that must let the player carry
// on with no condition to watch; zero or a negative time runs nothing.
void RunEvents(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

} // namespace previewtest
