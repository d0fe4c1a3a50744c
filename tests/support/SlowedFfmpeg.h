#pragma once
// Puts an "ffmpeg" first on PATH that runs the real one reading its input at the clip's own
// speed (-re), so that a short generated clip takes as long to encode as it plays and a
// stop or a kill lands while the encode runs. Restores PATH when it goes.

#include "support/TestSupport.h"

#include <string>

namespace testsupport {

class SlowedFfmpeg {
public:
    SlowedFfmpeg();
    ~SlowedFfmpeg();
    SlowedFfmpeg(const SlowedFfmpeg&) = delete;
    SlowedFfmpeg& operator=(const SlowedFfmpeg&) = delete;

    // False when no ffmpeg was found on PATH.
    bool ready() const { return m_ready; }

private:
    TempFolder m_folder;
    std::string m_savedPath;
    bool m_hadPath = false;
    bool m_ready = false;
};

} // namespace testsupport
