#pragma once
// The Codec Download companion's findings as text: one block per profile, then the
// command that installs what is missing. `CodecDownload --list` prints it.

#include "profiles/ProfileRequirements.h"

#include <string>
#include <vector>

// The install command for the packages, or empty when there are none.
std::string InstallCommand(const std::vector<std::string>& packages);

// What a profile needs, as one line ("encoders libx264, aac; muxer mp4").
std::string DescribeNeeds(const ProfileNeeds& needs);

// What is missing for a profile ("encoder libopus, muxer webm"); empty when nothing is.
std::string DescribeMissing(const ProfileCheck& check);

std::string CodecReport(const std::string& ffmpegProgram, const FfmpegOffer& offer,
                        const std::vector<ProfileCheck>& checks);
