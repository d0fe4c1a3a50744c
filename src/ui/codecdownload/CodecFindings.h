#pragma once
// Everything Codec Download shows: what ffmpeg offers and how each shipped profile fares.

#include "profiles/ProfileRequirements.h"

#include <string>
#include <vector>

struct CodecFindings {
    std::string ffmpegProgram;
    FfmpegOffer offer;
    std::vector<ProfileCheck> checks;

    bool AllComplete() const;

    // Asks the program (looked up on PATH unless it has a folder) and checks the profiles
    // of the program folder's outputset/.
    static CodecFindings Gather(const std::string& ffmpegProgram);
};
