/*
 * Builds a row's costly parts lazily: the own profile copy is made from the shared one on first
 * request, and the job record is made with the file, the facts and that profile.
 */
#include "batch/TaskRow.h"

#include "profiles/CProfilePanel.h"

#include <algorithm>
#include <cstring>
#include <utility>

// Of and CopyTo copy the same eleven fields, so a field added to one must be added to the other.
SourceFacts SourceFacts::Of(const MediaInformation& media) {
    SourceFacts facts;
    facts.nSrcVideoBitRate = media.nSrcVideoBitRate;
    facts.dSrcFrameRate = media.dSrcFrameRate;
    facts.dSrcDuration = media.dSrcDuration;
    facts.nSrcWidth = media.nSrcWidth;
    facts.nSrcHeight = media.nSrcHeight;
    facts.dSrcAudioBitRate = media.dSrcAudioBitRate;
    facts.dSrcSampleRate = media.dSrcSampleRate;
    facts.nSrcChannels = media.nSrcChannels;
    facts.bHasVideo = media.bHasVideo;
    facts.bHasAudio = media.bHasAudio;
    facts.bUseAviSynth = media.bUseAviSynth;
    return facts;
}

void SourceFacts::CopyTo(MediaInformation& media) const {
    media.nSrcVideoBitRate = nSrcVideoBitRate;
    media.dSrcFrameRate = dSrcFrameRate;
    media.dSrcDuration = dSrcDuration;
    media.nSrcWidth = nSrcWidth;
    media.nSrcHeight = nSrcHeight;
    media.dSrcAudioBitRate = dSrcAudioBitRate;
    media.dSrcSampleRate = dSrcSampleRate;
    media.nSrcChannels = nSrcChannels;
    media.bHasVideo = bHasVideo;
    media.bHasAudio = bHasAudio;
    media.bUseAviSynth = bUseAviSynth;
}

TaskRow::TaskRow(std::string sourceFile, const SourceFacts& facts,
                 std::shared_ptr<const CProfile> loaded)
    : m_szSourceFile(std::move(sourceFile)), m_facts(facts), m_pShared(std::move(loaded)) {}

TaskRow::~TaskRow() {
    FreeProfile(m_pProfile);
}

ConvertJob* TaskRow::Job() const {
    if (m_pJob == nullptr) {
        // Zero-filled, as a job made when the file was added.
        m_pJob = std::make_unique<ConvertJob>();
        // The list takes no file whose path does not fit the field.
        const std::size_t length = std::min(m_szSourceFile.size(), sizeof m_pJob->szSourceFile - 1);
        std::memcpy(m_pJob->szSourceFile, m_szSourceFile.data(), length);
        m_facts.CopyTo(*m_pJob);
        m_pJob->pProfile = Profile();
    }
    return m_pJob.get();
}

CProfile* TaskRow::Profile() const {
    if (m_pProfile == nullptr && m_pShared != nullptr) {
        // Dropping the shared reference makes later calls return this same copy, and makes
        // ReadProfile read it.
        m_pProfile = new CProfile(*m_pShared);
        m_pShared.reset();
    }
    return m_pProfile;
}

const CProfile* TaskRow::ReadProfile() const {
    return m_pProfile != nullptr ? m_pProfile : m_pShared.get();
}

CProfile** TaskRow::ProfilePlace() {
    Profile();
    return &m_pProfile;
}

void TaskRow::ProfileReplaced() {
    if (m_pJob != nullptr) {
        // Without this step, a job made before the chooser swapped profiles would keep pointing at
        // the old profile, which the chooser releases.
        m_pJob->pProfile = m_pProfile;
    }
}
