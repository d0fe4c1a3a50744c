#pragma once
// Shared by the RealMedia suites: a private program folder that uses the real library and
// audiences of the build (so each test has its own trace.log), a recording progress
// callback, and what libavformat says about an output file.

#include "COMMON/ConvertJob.h"
#include "COMMON/EncoderSetup.h"
#include "support/TestSupport.h"

#include <mutex>
#include <string>
#include <vector>

namespace realmedia {

// A temporary folder with "tavix" and "plugin1" linked to the build's program folder.
class ProgramFolder {
public:
    ProgramFolder();
    // With the trailing '/', as the set-up record carries it.
    std::string path() const { return m_folder.path() + "/"; }
    std::string file(const std::string& name) const { return m_folder.file(name); }
    // The trace the library wrote for this folder.
    std::string traceLog() const;

private:
    testsupport::TempFolder m_folder;
};

// Collects the percentages the encoder reports.
class ProgressRecorder {
public:
    static void Callback(std::int32_t nPercent, void* pUser);
    std::vector<std::int32_t> values() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::int32_t> m_values;
};

EncoderSetup makeSetup(const std::string& appFolder, ProgressRecorder* recorder);

// A job for source -> target naming the audience, as the parameter builder leaves it for
// the shipped RealMedia profile (320x240).
ConvertJob makeJob(const std::string& source, const std::string& target,
                   const std::string& audience, bool hasVideo = true, bool hasAudio = true);

using testsupport::MediaFacts;
// The shared inspector, under the name these tests use.
inline MediaFacts inspect(const std::string& path) {
    return testsupport::inspectMedia(path);
}

std::string readText(const std::string& path);

// Names of the files in a folder (no sub-folders).
std::vector<std::string> filesIn(const std::string& folder);

} // namespace realmedia
