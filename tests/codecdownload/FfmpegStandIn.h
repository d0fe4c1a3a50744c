#pragma once
// A stand-in for ffmpeg in a folder of its own: it answers -encoders and -muxers as the
// real ffmpeg does, less the names it is told to leave out, and hands everything else to
// the real one. It stands for an ffmpeg built without some encoder, which this machine's
// ffmpeg is not.

#include "support/TestSupport.h"

#include <string>

class FfmpegStandIn {
public:
    FfmpegStandIn(const std::string& missingEncoder, const std::string& missingMuxer);
    // The folder to put first on PATH, and the stand-in's own path.
    const std::string& Folder() const { return m_folder.path(); }
    std::string Program() const { return m_folder.file("ffmpeg"); }

    // The real ffmpeg as found on PATH, or empty.
    static std::string RealFfmpeg();

private:
    testsupport::TempFolder m_folder;
};
