/*
 * Builds the text shown when a conversion fails or ends short. An ordered table maps lowercased
 * fragments of the converter's reason to one line of advice. ComposeConvertFailMessage trims and
 * rewrites the reason first and then picks the advice from that rewritten text, so the advice
 * always matches the words the user reads. IsClearlyShorter holds the test of how short a result
 * must be to count as incomplete.
 */
#include "batch/ConvertFailMessage.h"

#include "batch/FormatClock.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string_view>

namespace {

// The marks array has a fixed size of 10, so rules with fewer marks leave empty slots, which
// AdviceForFailure skips.
struct AdviceRule {
    std::array<std::string_view, 10> marks; // any of these in the reason, without regard to case
    std::string_view advice;
};

// The first rule one of whose marks the reason holds gives the advice.
constexpr AdviceRule kAdvice[] = {
    {{"unknown encoder", "encoder not found", "not a suitable output format", "unknown format",
      "automatic encoder selection failed", "codec not currently supported", "unknown decoder",
      "no such encoder"},
     "This ffmpeg lacks the codec or the container: run \"Codec Download\" (the program "
     "CodecDownload in Reelsmith's folder) to see which packages bring it."},
    {{"no space left", "disk quota", "file too large"},
     "Free some space on the output folder's disk, or choose another output folder."},
    {{"unable to find a suitable output format", "unable to choose an output format"},
     "The profile's file extension names no file type ffmpeg writes: give the profile a "
     "standard extension (mp4, mkv, avi, ...)."},
    {{"does not contain any stream", "no stream of the kind this profile makes"},
     "Choose a profile for what the source holds: an audio-only profile needs a source with "
     "sound, a video profile one with a picture."},
    {{"not a directory", "permission denied", "read-only file system", "is a folder",
      "cannot create", "cannot give the result", "cannot write in the target", "output folder"},
     "Choose an output folder that exists and that you may write to."},
    {{"divisible by", "width", "height", "frame size", "dimensions"},
     "Choose a video size with even sides in the profile, or another profile."},
    {{"is not a", "refused", "unable to parse", "invalid value", "error setting option",
      "needs a value", "out of range", "incompatible", "not supported"},
     "Check the values of the profile's options."},
    {{"nothing was encoded"},
     "Check the profile's start time and duration against the source's length, or try "
     "another profile."},
    {{"no such file", "has gone"}, "The source file has moved or gone: add it to the list again."},
    {{"invalid data found", "moov atom not found", "could not find codec", "decoding",
      "end of file", "after eof"},
     "The source may be damaged or incomplete: try another copy of it, or another profile."},
};

// The advice for a reason that no mark in the table matches.
constexpr std::string_view kOtherAdvice =
    "Try another profile; the system log holds the converter's full messages.";

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Only '/' separates folders here; a path without one is returned whole.
std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string AdviceForFailure(const std::string& reason) {
    const std::string lower = Lower(reason);
    for (const AdviceRule& rule : kAdvice) {
        for (const std::string_view mark : rule.marks) {
            // An empty string_view is found in any text, so without this test the first rule's
            // empty slots would match every reason.
            if (!mark.empty() && lower.find(mark) != std::string::npos) {
                return std::string(rule.advice);
            }
        }
    }
    return std::string(kOtherAdvice);
}

std::string ComposeConvertFailMessage(const std::string& sourcePath, const std::string& reason) {
    std::string why = reason;
    // Trailing dots, spaces and newlines are stripped so the "." appended below is not doubled,
    // for example "Permission denied.\n" becomes "Permission denied".
    while (!why.empty() && (why.back() == '.' || why.back() == ' ' || why.back() == '\n')) {
        why.pop_back();
    }
    if (why.empty()) {
        why = "the converter gave no reason";
    }
    // ffmpeg's words when the profile takes a kind of stream the source lacks.
    if (Lower(why).find("does not contain any stream") != std::string::npos) {
        // The rewritten text still contains "no stream of the kind this profile makes", a mark of
        // the stream rule, so the advice is unchanged.
        why = "the source has no stream of the kind this profile makes (a source without sound "
              "for a sound-only profile, or without picture for a video-only one)";
    }
    return "Convert fail! \"" + FileNameOf(sourcePath) + "\": " + why + ".\n" +
           AdviceForFailure(why);
}

bool IsClearlyShorter(double resultSeconds, double expectedSeconds) {
    // When the expected length is unknown or zero, a result is never called short.
    if (expectedSeconds <= 0) {
        return false;
    }
    // For example, 30 expected seconds give a margin of 1.5, so a result under 28.5 is short. At
    // 10 seconds the margin is the one-second floor, so the limit is 9.
    const double margin = std::max(1.0, expectedSeconds / 20);
    return resultSeconds < expectedSeconds - margin;
}

std::string ComposeIncompleteMessage(const std::string& sourcePath, double resultSeconds,
                                     double expectedSeconds, const std::string& target) {
    // The result is truncated but the expected length is rounded: 14.9 of 29.6 shows as 14 of 30.
    return "Convert incomplete! \"" + FileNameOf(sourcePath) + "\": the source ends at " +
           FormatClock(static_cast<int>(resultSeconds)) + " of " +
           FormatClock(static_cast<int>(std::lround(expectedSeconds))) +
           " (damaged or incomplete).\nWhat could be read is kept as \"" + target +
           "\"; another copy of the source may give the rest.";
}
