#pragma once

#include "COMMON/ConvertJob.h"
#include "batch/RowProgress.h"
#include "batch/RowState.h"
#include "batch/RowTiming.h"

#include <cstdint>
#include <memory>
#include <string>

// What probing found out about a row's file: the numbers of the job's media block, kept
// without the block's fixed-size path fields.
struct SourceFacts {
    std::int32_t nSrcVideoBitRate = 0;
    double dSrcFrameRate = 0;
    double dSrcDuration = 0;
    std::int32_t nSrcWidth = 0;
    std::int32_t nSrcHeight = 0;
    double dSrcAudioBitRate = 0;
    double dSrcSampleRate = 0;
    std::int32_t nSrcChannels = 0;
    std::int32_t bHasVideo = 0;
    std::int32_t bHasAudio = 0;
    std::int32_t bUseAviSynth = 0;

    static SourceFacts Of(const MediaInformation& media);
    void CopyTo(MediaInformation& media) const;
    bool operator==(const SourceFacts&) const = default;
};

// One row of the task list: what it shows, its file with what the probe found, and its own
// profile copy. Rows added together share the profile loaded for them until a row's own copy
// is first asked for (Profile: selecting the row, converting it); reading through
// ReadProfile copies nothing. The row's job record, with its large fixed-size fields, is
// likewise made only when the job is first asked for (the row converts); from then on it
// lives as long as the row and keeps what the conversions wrote into it.
class TaskRow {
public:
    // loaded: the profile as loaded for the row (shared with the rows added with it).
    TaskRow(std::string sourceFile, const SourceFacts& facts,
            std::shared_ptr<const CProfile> loaded);
    ~TaskRow();
    TaskRow(const TaskRow&) = delete;
    TaskRow& operator=(const TaskRow&) = delete;

    bool bChecked = true;
    std::string szName;
    std::string szDuration;
    std::string szTarget;
    RowState state = RowState::Ready;
    // The kept length of a Stopped row's file, in seconds.
    double dStoppedAt = 0;
    // Why the row's last conversion did not end converted whole (a failure's message, where
    // a stop left it); empty while it is Ready or converts, and after it completed.
    std::string szReason;
    // The folder below the output folder that receives this row's result ("": the output
    // folder itself); set when a source folder's structure is kept.
    std::string szSubfolder;
    RowProgress progress;
    // How long its last conversion ran, or runs (its tooltip tells it).
    RowTiming timing;
    // Among the rows the user selected; it goes with the row when rows move.
    bool bSelected = false;

    // The Status cell's text.
    std::string StatusText() const { return RowStateText(state, dStoppedAt); }

    const std::string& SourceFile() const { return m_szSourceFile; }
    const SourceFacts& Facts() const { return m_facts; }
    // The job record: made on first use with the file, the probe's facts and the profile.
    ConvertJob* Job() const;
    bool HasJob() const { return m_pJob != nullptr; }
    // The row's own profile, copied on first use (null: none).
    CProfile* Profile() const;
    // The profile to read, own or still shared (null: none).
    const CProfile* ReadProfile() const;
    // Where a profile chooser puts the row's new profile (the old one, Profile(), is its to
    // release); call ProfileReplaced afterwards.
    CProfile** ProfilePlace();
    void ProfileReplaced();

private:
    std::string m_szSourceFile;
    SourceFacts m_facts;
    mutable std::shared_ptr<const CProfile> m_pShared;
    mutable CProfile* m_pProfile = nullptr;
    mutable std::unique_ptr<ConvertJob> m_pJob;
};
