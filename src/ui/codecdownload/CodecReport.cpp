/*
 * Turns what was found about ffmpeg and the profiles into the plain text that `CodecDownload
 * --list` prints. It writes a header about what the program offers, then one aligned row per
 * profile, with a second indented row when something is missing, then a closing line.
 * InstallCommand, DescribeNeeds and DescribeMissing each build one fragment, and CodecReport joins
 * them with Joined.
 */
#include "CodecReport.h"

#include <algorithm>

namespace {

// The separator goes only between items: {"a", "b"} with ", " gives "a, b", and an empty list
// gives an empty string.
std::string Joined(const std::vector<std::string>& items, const char* separator) {
    std::string text;
    for (const std::string& item : items) {
        if (!text.empty()) {
            text += separator;
        }
        text += item;
    }
    return text;
}

} // namespace

std::string InstallCommand(const std::vector<std::string>& packages) {
    // No packages means an empty string, which CodecReport reads as nothing to install.
    return packages.empty() ? std::string() : "sudo apt-get install " + Joined(packages, " ");
}

std::string DescribeNeeds(const ProfileNeeds& needs) {
    // The singular word is used only for exactly one encoder; zero encoders read "encoders
    // (none)".
    std::string text = needs.encoders.size() == 1 ? "encoder " : "encoders ";
    text += needs.encoders.empty() ? "(none)" : Joined(needs.encoders, ", ");
    text += "; muxer " + (needs.muxer.empty() ? std::string("(unknown)") : needs.muxer);
    return text;
}

std::string DescribeMissing(const ProfileCheck& check) {
    std::vector<std::string> parts;
    for (const std::string& encoder : check.missingEncoders) {
        parts.push_back("encoder " + encoder);
    }
    if (check.muxerMissing) {
        parts.push_back("muxer " + check.needs.muxer);
    }
    return Joined(parts, ", ");
}

std::string CodecReport(const std::string& ffmpegProgram, const FfmpegOffer& offer,
                        const std::vector<ProfileCheck>& checks) {
    std::string text;
    if (offer.asked) {
        text += ffmpegProgram + " offers " + std::to_string(offer.encoders.size()) +
                " encoders and " + std::to_string(offer.muxers.size()) + " muxers.\n\n";
    } else {
        text += "The installed ffmpeg could not be asked: " + offer.problem + "\n\n";
    }
    // The widest profile name sets the column. With names "mp4" and "webm-hd" the width is 7, so
    // "mp4" is followed by 7-3+2 = 6 spaces and "webm-hd" by 2.
    std::size_t width = 0;
    for (const ProfileCheck& check : checks) {
        width = std::max(width, check.profileName.size());
    }
    for (const ProfileCheck& check : checks) {
        // Both tags are nine characters wide, the same as the nine-space indent of the missing
        // row, so names and the missing text line up.
        text += check.IsComplete() ? "ok       " : "MISSING  ";
        text += check.profileName + std::string(width - check.profileName.size() + 2, ' ');
        text += DescribeNeeds(check.needs) + "\n";
        if (!check.IsComplete()) {
            text += "         missing " + DescribeMissing(check) +
                    "; install: " + Joined(check.packages, " ") + "\n";
        }
    }
    const std::string command = InstallCommand(ProfileRequirements::PackagesToInstall(checks));
    // The empty-checks case is tested first, so "No profiles were found." is printed rather than
    // the all-complete line, whatever the command is.
    if (checks.empty()) {
        text += "No profiles were found.\n";
    } else if (command.empty()) {
        text += "\nEvery profile has what it needs.\n";
    } else {
        text += "\nTo install what is missing:\n  " + command + "\n";
    }
    return text;
}
