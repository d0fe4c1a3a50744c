#pragma once
// Helpers shared by the test suites: temporary folders, running real programs, media
// generated with the system's ffmpeg, and reading the event-log file sink.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_path; }
    // path() + "/" + name
    std::string file(const std::string& name) const;

private:
    std::string m_path;
};

// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::string& path);

// The names of the entries of a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder);

struct RunResult {
    int exitCode = -1;  // 128 + signal when a signal ended it
    std::string output; // standard output and error together
    bool timedOut = false;
};

// Runs argv[0] (looked up on PATH) with the given input, waiting at most timeoutSeconds.
RunResult runProgram(const std::vector<std::string>& argv, const std::string& input = {},
                     int timeoutSeconds = 120);

// The program folder of the build (where the test programs, convert and outputset live).
std::string appFolder();

// The helper child program built with the tests.
std::string testChildPath();

// Generates a media file with ffmpeg: `ffmpeg -y -loglevel error <args> <path>`.
// Fails the current test (and answers false) when ffmpeg fails.
bool generateMedia(const std::string& path, const std::vector<std::string>& args);

// A clip of `seconds` seconds, 320x240 test picture and/or a sine tone, written to path.
bool generateClip(const std::string& path, double seconds, bool video = true, bool audio = true,
                  const std::vector<std::string>& extraArgs = {});

// What libavformat reads from a media file: container, codecs, picture size, sound.
struct MediaFacts {
    bool opened = false;
    std::string container;  // libavformat's name, e.g. "avi" or "mov,mp4,m4a,3gp,3g2,mj2"
    std::string videoCodec; // empty when there is no video (cover art does not count)
    std::string audioCodec; // empty when there is no sound
    int width = 0;
    int height = 0;
    int channels = 0;
    int sampleRate = 0;
    double duration = 0;
};

MediaFacts inspectMedia(const std::string& path);

struct EventEntry {
    int type = 0;
    std::uint32_t id = 0;
    bool hasText = false;
    std::string text;
};

// Points REELSMITH_EVENT_LOG at a fresh file for its lifetime and reads entries back.
class EventLogCapture {
public:
    EventLogCapture();
    ~EventLogCapture();
    std::vector<EventEntry> entries() const;
    const std::string& path() const { return m_file; }

private:
    TempFolder m_folder;
    std::string m_file;
    std::string m_previous;
    bool m_hadPrevious = false;
};

// Parses one line of the event-log file sink.
EventEntry parseEventLine(const std::string& line);

} // namespace testsupport
