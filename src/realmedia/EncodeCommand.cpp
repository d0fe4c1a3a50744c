/*
 * Turns an EncodePlan into the ffmpeg argument list. chooseAudio settles the sound's codec, rate,
 * channels and sample rate, and videoFilters builds the -vf chain. buildEncodeCommand puts
 * together the input options, the video part, the audio part, the metadata and the RealMedia
 * output. The helpers in the unnamed namespace format numbers and clamp the sides of the picture.
 */
#include "EncodeCommand.h"

#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// AC-3 bit rates in kbit/s, in ascending order; the loop in chooseAudio relies on that order to
// end on the highest rate within the limit.
constexpr std::uint32_t AC3_RATES[] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                       192, 224, 256, 320, 384, 448, 512, 576, 640};
// Ascending as well, for the same loop over sample rates.
constexpr std::uint32_t AC3_SAMPLE_RATES[] = {32000, 44100, 48000};
constexpr std::uint32_t MAX_SIDE = 8192;

std::string number(double value) {
    return writeNumber(value);
}

// ffmpeg's rate suffix: 64 becomes "64k".
std::string kbps(std::uint32_t value) {
    return std::to_string(value) + "k";
}

// A side of the picture: a multiple of 4, at least 4.
std::uint32_t side(std::uint32_t value) {
    // The side is clamped first, then rounded down: 642 gives 640, 9000 gives 8192, and 2 rounds
    // to 0 and is raised to 4.
    value = std::min(value, MAX_SIDE);
    return std::max<std::uint32_t>(4, value / 4 * 4);
}

} // namespace

AudioChoice chooseAudio(const EncodePlan& plan) {
    AudioChoice choice;
    // Without a picture the sound takes the audience's whole rate, and it is always AC-3:
    // the RealMedia writer leaves the length of a RealAudio 1 file without video at zero.
    const bool withVideo = plan.sourceHasVideo && plan.audienceVideo;
    // Without video, 20 kbit/s of audio and 80 of video give 100, which picks AC-3 at 96.
    const std::uint32_t rate = withVideo ? plan.audioKbps : plan.audioKbps + plan.videoKbps;
    // RealAudio 1 is possible only beside video. Without a named codec it is chosen below 32
    // kbit/s; a named codec picks it only when it is "real_144".
    const bool lowRate =
        withVideo && (plan.audioCodec.empty() ? rate < 32 : plan.audioCodec == "real_144");
    if (lowRate) {
        choice = {"real_144", 8, 1, 8000};
        return choice;
    }
    choice.codec = "ac3";
    // Starts at the lowest offer, so a rate below 32 still encodes at 32.
    choice.kbps = AC3_RATES[0];
    for (std::uint32_t offered : AC3_RATES) {
        if (offered <= rate) {
            choice.kbps = offered;
        }
    }
    // Zero means stereo. A source count of zero or less is unknown and leaves the wish unchanged.
    std::uint32_t channels = plan.channels == 0 ? 2 : plan.channels;
    if (plan.sourceChannels > 0) {
        channels =
            std::min<std::uint32_t>(channels, static_cast<std::uint32_t>(plan.sourceChannels));
    }
    // The count is at least 1 here. For example, 4 or 5 becomes 2, and 8 becomes 6.
    choice.channels = channels >= 6 ? 6 : (channels >= 2 ? 2 : 1);
    choice.sampleRate = AC3_SAMPLE_RATES[0];
    // A wish below every offer, such as 22050, keeps 32000; 44100 is used when none is given.
    const std::uint32_t wanted = plan.sampleRate == 0 ? 44100 : plan.sampleRate;
    for (std::uint32_t offered : AC3_SAMPLE_RATES) {
        if (offered <= wanted) {
            choice.sampleRate = offered;
        }
    }
    return choice;
}

std::string videoFilters(const EncodePlan& plan) {
    std::vector<std::string> filters;
    if (plan.blackLevel) {
        // Lifts nothing and flattens the noise just above black into true black.
        filters.emplace_back("lutyuv=y='if(lt(val,24),16,val)'");
    }
    // One given side with "-4" lets the scale filter keep the aspect and round the other side to a
    // multiple of 4.
    std::string width, height;
    if (plan.outputWidth > 0 && plan.outputHeight > 0) {
        width = std::to_string(side(plan.outputWidth));
        height = std::to_string(side(plan.outputHeight));
    } else if (plan.outputWidth > 0) {
        width = std::to_string(side(plan.outputWidth));
        height = "-4";
    } else if (plan.outputHeight > 0) {
        width = "-4";
        height = std::to_string(side(plan.outputHeight));
    } else {
        // Without a size, the source's sides are rounded down to multiples of 4. The backslash
        // keeps the comma inside max() from being read as a filter separator.
        width = "max(4\\,trunc(iw/4)*4)";
        height = "max(4\\,trunc(ih/4)*4)";
    }
    filters.push_back("scale=" + width + ":" + height);
    // The ceiling applies when the source rate is unknown or above it. A 29.97 source under a 30
    // ceiling adds no filter, while a 30 source under 25 adds "fps=25".
    if (plan.maxFrameRate > 0 &&
        (plan.sourceFrameRate <= 0 || plan.sourceFrameRate > plan.maxFrameRate + 1e-6)) {
        filters.push_back("fps=" + number(plan.maxFrameRate));
    }
    std::string chain;
    for (const std::string& filter : filters) {
        chain += (chain.empty() ? "" : ",") + filter;
    }
    return chain;
}

std::vector<std::string> buildEncodeCommand(const EncodePlan& plan) {
    const bool video = plan.sourceHasVideo && plan.audienceVideo;
    const bool audio = plan.sourceHasAudio && plan.audienceAudio;
    // No stream in common: the empty list tells the caller there is nothing to encode.
    if (!video && !audio) {
        return {};
    }
    // Progress goes to standard output as key=value lines every 0.2 s. "-n" refuses to overwrite,
    // and "file:" makes ffmpeg read the name as a plain path even if it contains a colon.
    std::vector<std::string> args = {"ffmpeg",
                                     "-nostdin",
                                     "-hide_banner",
                                     "-loglevel",
                                     "warning",
                                     "-nostats",
                                     "-progress",
                                     "pipe:1",
                                     "-stats_period",
                                     "0.2",
                                     "-n",
                                     "-i",
                                     "file:" + plan.source};
    if (video) {
        const std::uint32_t rate = std::max<std::uint32_t>(plan.videoKbps, 1);
        const double latency = plan.startupLatency > 0 ? plan.startupLatency : 4.0;
        double fps = plan.sourceFrameRate > 0 ? plan.sourceFrameRate : 25.0;
        if (plan.maxFrameRate > 0) {
            fps = std::min(fps, plan.maxFrameRate);
        }
        const double keySeconds = plan.keyFrameSeconds > 0 ? plan.keyFrameSeconds : 10.0;
        // The keyframe interval is in frames: 10 s at 25 fps gives 250. The frame rate is first
        // capped by the ceiling, and the result is never less than 1.
        const long gop = std::max(1L, std::lround(keySeconds * fps));
        // At 100 kbit/s and a latency of 4 s, the maximum rate is 200k and the buffer 800k.
        args.insert(args.end(), {"-map", "0:v:0", "-vf", videoFilters(plan), "-c:v", "rv20", "-b:v",
                                 kbps(rate), "-maxrate", kbps(rate * 2), "-bufsize",
                                 kbps(static_cast<std::uint32_t>(std::lround(rate * 2 * latency))),
                                 "-g", std::to_string(gop)});
        // Any complexity other than "high" or "low" adds no option.
        if (plan.videoComplexity == "high") {
            args.insert(args.end(), {"-mbd", "rd", "-trellis", "1"});
        } else if (plan.videoComplexity == "low") {
            args.insert(args.end(), {"-motion_est", "zero"});
        }
    }
    if (audio) {
        const AudioChoice choice = chooseAudio(plan);
        args.insert(args.end(), {"-map", "0:a:0"});
        if (plan.audioGain) {
            args.insert(args.end(), {"-af", "volume=" + number(plan.gainDb) + "dB"});
        }
        args.insert(args.end(), {"-c:a", choice.codec, "-ar", std::to_string(choice.sampleRate),
                                 "-ac", std::to_string(choice.channels)});
        // RealAudio 1 runs at its own fixed rate, so no bit rate is passed for it.
        if (choice.codec != "real_144") {
            args.insert(args.end(), {"-b:a", kbps(choice.kbps)});
        }
    }
    for (const auto& [name, text] : plan.tags) {
        args.insert(args.end(), {"-metadata", name + "=" + text});
    }
    // "-f rm" sets the RealMedia container whatever extension the output name has.
    args.insert(args.end(), {"-f", "rm", "file:" + plan.output});
    return args;
}
