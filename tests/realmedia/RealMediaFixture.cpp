/*
 * Builds the shared pieces of the RealMedia suites: a throwaway program folder whose "tavix" and
 * "plugin1" entries are symlinks into the build's program folder, a progress recorder the encoder
 * reaches through the set-up record's user pointer, and ready-made set-up and job records. The
 * recorder given to makeSetup must outlive every encode, since the record keeps only its address.
 */
#include "RealMediaFixture.h"

#include "profiles/ParameterBuilder.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace realmedia {

ProgramFolder::ProgramFolder() {
    namespace fs = std::filesystem;
    const std::string app = testsupport::appFolder();
    // Linking rather than copying keeps the build's own library and audiences in use, while any
    // file written at the folder's top stays with this instance.
    fs::create_directory_symlink(app + "tavix", m_folder.file("tavix"));
    fs::create_directory_symlink(app + "plugin1", m_folder.file("plugin1"));
}

std::string ProgramFolder::traceLog() const {
    return readText(m_folder.file("trace.log"));
}

void ProgressRecorder::Callback(std::int32_t nPercent, void* pUser) {
    // pUser is the recorder makeSetup stored; the lock lets values() read while reports may still
    // be arriving from the encoding thread.
    auto* self = static_cast<ProgressRecorder*>(pUser);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    self->m_values.push_back(nPercent);
}

std::vector<std::int32_t> ProgressRecorder::values() const {
    // Returns a copy made under the lock, so the caller can walk it while reports keep coming.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values;
}

EncoderSetup makeSetup(const std::string& appFolder, ProgressRecorder* recorder) {
    EncoderSetup setup{};
    setup.nMode = 0;
    setup.pfnProgress = &ProgressRecorder::Callback;
    setup.pUser = recorder;
    setup.nEncoderKind = ENCODER_KIND_REALMEDIA;
    // Copying at most size-1 bytes leaves the last byte as the zero from setup{}, so an over-long
    // folder is cut short but still terminated.
    std::strncpy(setup.szAppFolder, appFolder.c_str(), sizeof setup.szAppFolder - 1);
    return setup;
}

ConvertJob makeJob(const std::string& source, const std::string& target,
                   const std::string& audience, bool hasVideo, bool hasAudio) {
    ConvertJob job{};
    // Defaults go in first and the fields below overwrite them, so makeJob's values win over
    // whatever InitJobDefaults sets.
    InitJobDefaults(job);
    std::strncpy(job.szVideoCodec, audience.c_str(), sizeof job.szVideoCodec - 1);
    job.nWidth = 320;
    job.nHeight = 240;
    std::strncpy(job.szSourceFile, source.c_str(), sizeof job.szSourceFile - 1);
    std::strncpy(job.szTargetFile, target.c_str(), sizeof job.szTargetFile - 1);
    job.bHasVideo = hasVideo ? 1 : 0;
    job.bHasAudio = hasAudio ? 1 : 0;
    return job;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code form turns a missing folder into an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

} // namespace realmedia
