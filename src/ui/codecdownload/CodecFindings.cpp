/*
 * Asks the installed ffmpeg what it offers, then checks each profile under the application's
 * outputset folder against that offer.
 */
#include "CodecFindings.h"

#include "COMMON/AppFolder.h"
#include "ConverterEncoderName.h"

#include <algorithm>

bool CodecFindings::AllComplete() const {
    // Returns false whenever ffmpeg could not be asked, even with no checks; otherwise returns
    // true only if every check is complete.
    return offer.asked && std::all_of(checks.begin(), checks.end(),
                                      [](const ProfileCheck& c) { return c.IsComplete(); });
}

CodecFindings CodecFindings::Gather(const std::string& ffmpegProgram) {
    CodecFindings findings;
    findings.ffmpegProgram = ffmpegProgram;
    findings.offer = ProfileRequirements::AskFfmpeg(ffmpegProgram);
    findings.checks = ProfileRequirements::CheckProfiles(GetAppFolder() + "outputset/",
                                                         findings.offer, ConverterEncoderName);
    return findings;
}
