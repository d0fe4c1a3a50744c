#pragma once
// What a profile needs of the installed ffmpeg (its encoders and its muxer), what ffmpeg
// says it offers, and which Debian packages bring what is missing. The Codec Download
// companion shows the outcome; everything it decides lives here.

#include "profiles/CProfile.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The ffmpeg encoder the converter uses for a codec name written in a profile ("mp3" is
// encoded by "libmp3lame"); empty when the name is no encoder (none, "copy").
using EncoderNameOf = std::function<std::string(const std::string& codec)>;

struct ProfileNeeds {
    std::vector<std::string> encoders; // in the order the profile names them, no repeats
    std::string muxer;                 // ffmpeg's name of the container it writes
};

// What ffmpeg answered when it was asked.
struct FfmpegOffer {
    bool asked = false;  // false: the program could not be run
    std::string problem; // why it could not be asked (empty when it could)
    std::set<std::string> encoders;
    std::set<std::string> muxers;
};

struct ProfileCheck {
    std::string profileName;
    ProfileNeeds needs;
    std::vector<std::string> missingEncoders;
    bool muxerMissing = false;
    std::vector<std::string> packages; // Debian packages that bring what is missing

    bool IsComplete() const { return missingEncoders.empty() && !muxerMissing; }
};

class ProfileRequirements {
public:
    // The RealMedia library's own encoders and container (its audiences choose among them).
    static const std::vector<std::string>& RealMediaEncoders();
    static constexpr const char* REALMEDIA_MUXER = "rm";
    // The package that holds ffmpeg itself.
    static constexpr const char* FFMPEG_PACKAGE = "ffmpeg";

    // The encoders and muxer the profile's default values call for. The muxer is the
    // profile's "f" option when it has one, else the container ffmpeg picks for its file
    // extension.
    static ProfileNeeds NeedsOf(const CProfile& profile, const EncoderNameOf& encoderNameOf);

    // The encoder names of `ffmpeg -encoders` and the muxer names of `ffmpeg -muxers`.
    static std::set<std::string> ParseEncoderList(std::string_view answer);
    static std::set<std::string> ParseMuxerList(std::string_view answer);

    // The muxer ffmpeg writes for a file extension (without its dot); empty when the FFmpeg
    // libraries know none.
    static std::string MuxerForExtension(std::string_view extension);

    // The Debian package whose library an encoder comes from (FFmpeg's own encoders come
    // with libavcodec, every muxer with libavformat).
    static std::string PackageForEncoder(std::string_view encoder);
    static std::string PackageForMuxers();

    // Compares one profile's needs with what ffmpeg offers. Packages are listed for what
    // is missing, "ffmpeg" first.
    static ProfileCheck Compare(const std::string& profileName, const ProfileNeeds& needs,
                                const FfmpegOffer& offer);

    // Asks the program (a command line's first word, "ffmpeg" on PATH by default) for its
    // encoders and muxers.
    static FfmpegOffer AskFfmpeg(const std::string& program = "ffmpeg", int timeoutMs = 20000);

    // Every profile in the folder, in chooser order, checked against the offer.
    static std::vector<ProfileCheck> CheckProfiles(const std::string& profileFolder,
                                                   const FfmpegOffer& offer,
                                                   const EncoderNameOf& encoderNameOf);

    // Every package of the checks, once each, in first-seen order.
    static std::vector<std::string> PackagesToInstall(const std::vector<ProfileCheck>& checks);
};
