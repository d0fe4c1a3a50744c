/*
 * Works out which ffmpeg encoders and muxer each profile needs, and which packages would supply
 * what the installed ffmpeg lacks. AskFfmpeg runs the program twice, for -encoders and -muxers,
 * and ParseEncoderList and ParseMuxerList turn its listings into name sets. NeedsOf reads a
 * profile's codec, format and disable options, and Compare sets needs against offer. CheckProfiles
 * loads and compares every profile in a folder, and PackagesToInstall merges the package lists.
 * When ffmpeg gave no answers, the offer's sets stay empty, and a profile found lacking gets only
 * ffmpeg's own package.
 */
#include "profiles/ProfileRequirements.h"

#include "platform/CommandLineSplitter.h"
#include "profiles/CProfilePanel.h"
#include "profiles/ProgramRun.h"
#include "profiles/TextCompare.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// Debian 12's packages of the outside libraries behind ffmpeg's wrapped encoders. Every
// other encoder is FFmpeg's own and comes with libavcodec.
struct EncoderPackage {
    std::string_view encoder;
    std::string_view package;
};
// Looked up by exact encoder name; an encoder absent here maps to LIBAVCODEC_PACKAGE.
constexpr std::array<EncoderPackage, 12> ENCODER_PACKAGES = {{
    {"libx264", "libx264-164"},
    {"libx265", "libx265-199"},
    {"libvpx", "libvpx7"},
    {"libvpx-vp9", "libvpx7"},
    {"libopus", "libopus0"},
    {"libmp3lame", "libmp3lame0"},
    {"libvorbis", "libvorbisenc2"},
    {"libtheora", "libtheora0"},
    {"libxvid", "libxvidcore4"},
    {"libaom-av1", "libaom3"},
    // Debian builds these only into its "extra" flavour of libavcodec.
    {"libopencore_amrnb", "libavcodec-extra"},
    {"libvo_amrwbenc", "libavcodec-extra"},
}};
constexpr std::string_view LIBAVCODEC_PACKAGE = "libavcodec59";
constexpr std::string_view LIBAVFORMAT_PACKAGE = "libavformat59";

// Splits at spaces, tabs and carriage returns and drops empty pieces, so " V....D  libx264\r"
// gives "V....D" and "libx264". The views point into line.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t\r", pos);
        if (start == std::string_view::npos) {
            break;
        }
        std::size_t end = line.find_first_of(" \t\r", start);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        words.push_back(line.substr(start, end - start));
        pos = end;
    }
    return words;
}

// Calls `onEntry` with the words of every line after ffmpeg's dashed line, which ends the
// legend of its listings.
template <typename OnEntry> void ForEachListedLine(std::string_view answer, OnEntry onEntry) {
    // Every line up to and including the first one made of a single run of two or more dashes is
    // skipped. Without such a line, onEntry is never called and the parsers return empty sets.
    bool pastLegend = false;
    std::size_t pos = 0;
    // The <= lets a last line without a newline still be read; after a trailing newline, the final
    // empty piece has no words.
    while (pos <= answer.size()) {
        std::size_t end = answer.find('\n', pos);
        if (end == std::string_view::npos) {
            end = answer.size();
        }
        const std::vector<std::string_view> words = Words(answer.substr(pos, end - pos));
        pos = end + 1;
        if (words.empty()) {
            continue;
        }
        if (!pastLegend) {
            pastLegend = words.size() == 1 && words[0].size() >= 2 &&
                         words[0].find_first_not_of('-') == std::string_view::npos;
            continue;
        }
        onEntry(words);
    }
}

void AddOnce(std::vector<std::string>& list, const std::string& item) {
    // Keeps first-seen order and drops empty names, such as an empty result from encoderNameOf.
    if (!item.empty() && std::find(list.begin(), list.end(), item) == list.end()) {
        list.push_back(item);
    }
}

bool IsOn(const std::string& flagValue) {
    // "TRUE" and "1" count as on; "yes" and "on" count as off.
    return EqualsIgnoringCase(flagValue, "true") || flagValue == "1";
}

} // namespace

const std::vector<std::string>& ProfileRequirements::RealMediaEncoders() {
    // RealVideo 2 with AC-3 sound, and RealAudio 1 for the slowest audiences.
    static const std::vector<std::string> encoders = {"rv20", "ac3", "real_144"};
    return encoders;
}

ProfileNeeds ProfileRequirements::NeedsOf(const CProfile& profile,
                                          const EncoderNameOf& encoderNameOf) {
    ProfileNeeds needs;
    // An "rm" profile, in any case, needs this fixed set whatever its options say.
    if (EqualsIgnoringCase(profile.szFormat, "rm")) {
        needs.encoders = RealMediaEncoders();
        needs.muxer = REALMEDIA_MUXER;
        return needs;
    }
    std::string videoCodec, audioCodec, forcedFormat;
    bool noVideo = false, noAudio = false;
    // When a key occurs more than once, its last entry wins.
    for (const COptionEntry* entry = profile.pFirst; entry != nullptr; entry = entry->pNext) {
        if (EqualsIgnoringCase(entry->szKey, "vcodec")) {
            videoCodec = entry->szValue;
        } else if (EqualsIgnoringCase(entry->szKey, "acodec")) {
            audioCodec = entry->szValue;
        } else if (EqualsIgnoringCase(entry->szKey, "f")) {
            forcedFormat = entry->szValue;
        } else if (EqualsIgnoringCase(entry->szKey, "vn")) {
            noVideo = IsOn(entry->szValue);
        } else if (EqualsIgnoringCase(entry->szKey, "an")) {
            noAudio = IsOn(entry->szValue);
        }
    }
    // With vn on, the video codec is not required; an does the same for audio.
    if (!noVideo && !videoCodec.empty()) {
        AddOnce(needs.encoders, encoderNameOf(videoCodec));
    }
    if (!noAudio && !audioCodec.empty()) {
        AddOnce(needs.encoders, encoderNameOf(audioCodec));
    }
    // A forced "f" format outranks the extension; with no f, an "mp4" extension looks up the muxer
    // for "target.mp4".
    needs.muxer = !forcedFormat.empty() ? forcedFormat : MuxerForExtension(profile.szExtName);
    return needs;
}

std::set<std::string> ProfileRequirements::ParseEncoderList(std::string_view answer) {
    std::set<std::string> encoders;
    ForEachListedLine(answer, [&](const std::vector<std::string_view>& words) {
        // " V....D libx264   description": a six-character capability field, then the name.
        if (words.size() >= 2 && words[0].size() == 6 &&
            words[0].find_first_not_of("VASFXBD.") == std::string_view::npos) {
            // Taken only when words[0] is exactly six characters from "VASFXBD.", so lines of any
            // other shape are passed over.
            encoders.emplace(words[1]);
        }
    });
    return encoders;
}

std::set<std::string> ProfileRequirements::ParseMuxerList(std::string_view answer) {
    std::set<std::string> muxers;
    ForEachListedLine(answer, [&](const std::vector<std::string_view>& words) {
        // "  E mp4   description" or " DE name,alias   description".
        if (words.size() >= 2 && words[0].size() <= 2 &&
            words[0].find_first_not_of("DE") == std::string_view::npos &&
            words[0].find('E') != std::string_view::npos) {
            // Reached for "E" and "DE" but not for "D" alone. A list such as "matroska,webm" adds
            // both names, and empty pieces from doubled commas are dropped.
            std::string_view names = words[1];
            std::size_t pos = 0;
            while (pos <= names.size()) {
                std::size_t comma = names.find(',', pos);
                if (comma == std::string_view::npos) {
                    comma = names.size();
                }
                if (comma > pos) {
                    muxers.emplace(names.substr(pos, comma - pos));
                }
                pos = comma + 1;
            }
        }
    });
    return muxers;
}

std::string ProfileRequirements::MuxerForExtension(std::string_view extension) {
    if (extension.empty()) {
        return {};
    }
    const std::string fileName = "target." + std::string(extension);
    // Guessed from the file name alone; an unknown extension gives an empty muxer, which Compare
    // never counts as missing.
    const AVOutputFormat* format = av_guess_format(nullptr, fileName.c_str(), nullptr);
    return format != nullptr && format->name != nullptr ? std::string(format->name) : std::string();
}

std::string ProfileRequirements::PackageForEncoder(std::string_view encoder) {
    for (const EncoderPackage& row : ENCODER_PACKAGES) {
        if (row.encoder == encoder) {
            return std::string(row.package);
        }
    }
    // For example, "aac" is not in the table and gets libavcodec's package.
    return std::string(LIBAVCODEC_PACKAGE);
}

std::string ProfileRequirements::PackageForMuxers() {
    return std::string(LIBAVFORMAT_PACKAGE);
}

ProfileCheck ProfileRequirements::Compare(const std::string& profileName, const ProfileNeeds& needs,
                                          const FfmpegOffer& offer) {
    ProfileCheck check;
    check.profileName = profileName;
    check.needs = needs;
    for (const std::string& encoder : needs.encoders) {
        // Missing encoders keep the order of needs.encoders.
        if (offer.encoders.count(encoder) == 0) {
            check.missingEncoders.push_back(encoder);
        }
    }
    check.muxerMissing = !needs.muxer.empty() && offer.muxers.count(needs.muxer) == 0;
    if (check.IsComplete()) {
        return check;
    }
    // The fix always includes ffmpeg itself: a missing encoder of a library that is
    // installed means an ffmpeg built without it, which Debian's package is not.
    check.packages.push_back(FFMPEG_PACKAGE);
    // Library packages are added only when ffmpeg answered. Otherwise every needed encoder counts
    // as missing against the empty offer, and only ffmpeg's package is named.
    if (offer.asked) {
        for (const std::string& encoder : check.missingEncoders) {
            AddOnce(check.packages, PackageForEncoder(encoder));
        }
        if (check.muxerMissing) {
            AddOnce(check.packages, PackageForMuxers());
        }
    }
    return check;
}

FfmpegOffer ProfileRequirements::AskFfmpeg(const std::string& program, int timeoutMs) {
    FfmpegOffer offer;
    // Quoted so that a program path with spaces stays one word of the command line.
    const std::string programWord = platform::quoteCommandLineArgument(program);
    const ProgramRunResult encoders =
        RunProgramCapturingOutput(programWord + " -hide_banner -encoders", timeoutMs);
    if (!encoders.started) {
        offer.problem = program + " could not be started: " + std::strerror(encoders.startError);
        return offer;
    }
    // A run that did not exit, or exited with a non-zero status, leaves asked false and the sets
    // empty.
    if (!encoders.exited || encoders.exitStatus != 0) {
        offer.problem = program + " did not answer -encoders";
        return offer;
    }
    const ProgramRunResult muxers =
        RunProgramCapturingOutput(programWord + " -hide_banner -muxers", timeoutMs);
    if (!muxers.started || !muxers.exited || muxers.exitStatus != 0) {
        offer.problem = program + " did not answer -muxers";
        return offer;
    }
    // Set only after both listings came back, so asked means both sets are filled.
    offer.asked = true;
    offer.encoders = ParseEncoderList(encoders.output);
    offer.muxers = ParseMuxerList(muxers.output);
    return offer;
}

std::vector<ProfileCheck> ProfileRequirements::CheckProfiles(const std::string& profileFolder,
                                                             const FfmpegOffer& offer,
                                                             const EncoderNameOf& encoderNameOf) {
    CProfilePanel panel;
    panel.ListProfiles(profileFolder);
    std::vector<ProfileCheck> checks;
    // Checks follow the order of ProfileNames, and each profile loads into a fresh CProfile.
    for (const std::string& name : panel.ProfileNames()) {
        CProfile profile;
        panel.bLoadProfile(name, &profile);
        checks.push_back(Compare(name, NeedsOf(profile, encoderNameOf), offer));
    }
    return checks;
}

std::vector<std::string>
ProfileRequirements::PackagesToInstall(const std::vector<ProfileCheck>& checks) {
    std::vector<std::string> packages;
    // Merged in first-seen order, each package once. Compare puts ffmpeg's package first, so it
    // leads whenever any check has packages.
    for (const ProfileCheck& check : checks) {
        for (const std::string& package : check.packages) {
            AddOnce(packages, package);
        }
    }
    return packages;
}
