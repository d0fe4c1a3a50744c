#pragma once

#include "COMMON/ConvertJob.h"
#include "batch/RowProgress.h"
#include "batch/RowState.h"

#include <string>

// One row of the task list. The row owns its job and, through the job's pProfile, its own
// profile copy; both live exactly as long as the row (moving the row moves them along).
class TaskRow {
public:
    // Takes ownership of job (made with new) and of job->pProfile.
    explicit TaskRow(ConvertJob* job);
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

    // The Status cell's text.
    std::string StatusText() const { return RowStateText(state, dStoppedAt); }

    ConvertJob* Job() const { return m_pJob; }
    CProfile* Profile() const { return m_pJob != nullptr ? m_pJob->pProfile : nullptr; }

private:
    ConvertJob* m_pJob;
};
