#pragma once
// Turning a job into the ffmpeg command that encodes it: RealVideo 2 at the audience's
// video rate and the output size, AC-3 or RealAudio 1 as the audience allows, into a
// RealMedia file. Pure: the job's objects are read into an EncodePlan first.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct EncodePlan {
    std::string source;
    std::string output; // where ffmpeg writes (the job moves it into place afterwards)

    // The source.
    bool sourceHasVideo = false;
    bool sourceHasAudio = false;
    double sourceFrameRate = 0; // 0 when unknown
    int sourceChannels = 0;     // 0 when unknown

    // Prefilters.
    bool blackLevel = false;
    bool audioGain = false;
    double gainDb = 0;

    // Media settings: 0 keeps the source's size (one side 0 keeps the aspect).
    std::uint32_t outputWidth = 0;
    std::uint32_t outputHeight = 0;

    // The audience's video stream.
    bool audienceVideo = false;
    std::uint32_t videoKbps = 0;
    double maxFrameRate = 0; // 0: no ceiling
    double keyFrameSeconds = 10;
    double startupLatency = 4;
    std::string videoComplexity = "medium";

    // The audience's audio stream.
    bool audienceAudio = false;
    std::uint32_t audioKbps = 0;
    std::string audioCodec; // "ac3" or "real_144"; empty: chosen by the rate
    std::uint32_t channels = 0;
    std::uint32_t sampleRate = 0;

    // The clip's information written into the file: (name, text) pairs, "title", "author",
    // "copyright" and "comment", as the destination gives them.
    std::vector<std::pair<std::string, std::string>> tags;
};

// Audio as it will be encoded.
struct AudioChoice {
    std::string codec;
    std::uint32_t kbps = 0;
    std::uint32_t channels = 0;
    std::uint32_t sampleRate = 0;
};

// Beside video: RealAudio 1 when the audience asks for it or, without a named codec, below
// 32 kbit/s (it always runs at 8 kbit/s, 8000 Hz, mono). Otherwise AC-3 at the highest rate
// it offers within the audience's (32 kbit/s at least), 32000, 44100 or 48000 Hz, and no
// more channels than the source has (1, 2 or 6). Without video the sound takes the
// audience's whole rate and is always AC-3.
AudioChoice chooseAudio(const EncodePlan& plan);

// The filter chain of the video: black level, size (even multiples of 4, as RealVideo 2
// needs), frame-rate ceiling.
std::string videoFilters(const EncodePlan& plan);

// The whole argument list, starting with "ffmpeg". Empty when the plan has nothing to
// encode (no stream that both the source and the audience have).
std::vector<std::string> buildEncodeCommand(const EncodePlan& plan);
