#pragma once
// Clips the preview suites play, generated with ffmpeg on first use and shared by every
// test of the process, and a way to wait for the player while the event loop runs.

#include <functional>
#include <string>

namespace previewtest {

enum class Clip {
    Mp4,         // 3 s, H.264 + AAC
    Mkv,         // 3 s, H.264 + Vorbis
    Avi,         // 3 s, MPEG-4 + MP3
    Flv,         // 3 s, Sorenson Spark + MP3
    Mp3,         // 3 s, sound only
    OddName,     // 3 s MKV named with spaces, quotes and non-ASCII letters
    TwoSeconds,  // 2 s MP4, to reach the end quickly
    TenAndAHalf, // 10.5 s, small pictures, a key frame every 0.2 s
    OneKeyFrame, // 6 s MP4, pictures only, its first picture the only key frame
    Silence,     // a WAV header without samples: a length of zero
    Garbage,     // random bytes named .mp4
};

// The clip's path; generated the first time it is asked for.
std::string ClipPath(Clip clip);

// The length the clip was made with, in seconds.
double ClipSeconds(Clip clip);

// Runs the event loop until the condition holds or timeoutMs pass; answers the condition.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 8000);

// Runs the event loop for the given time.
void RunEvents(int milliseconds);

} // namespace previewtest
