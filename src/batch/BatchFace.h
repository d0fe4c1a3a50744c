#pragma once

#include "batch/BatchSummary.h"
#include "batch/MessageKind.h"
#include "batch/RowState.h"

#include <string>

class CProfile;
struct ConvertJob;

// What the conversion worker asks of the window (or terminal) that runs it, and what it
// tells it. The worker calls these from its own thread.
//
// Questions need an answer, so the worker waits for them: a face whose list lives on
// another thread carries them out there and returns when they are done. The events say
// what happened (the batch started, a row's state or progress changed, the batch ended);
// a face may queue them and show only the latest of a row's progress, and it alone
// decides what it greys, shows, opens or powers off.
class BatchFace {
public:
    virtual ~BatchFace() = default;

    // Questions: the task list.
    virtual int RowCount() = 0;
    virtual bool IsChecked(int row) = 0;
    virtual void SetChecked(int row, bool checked) = 0;
    virtual ConvertJob* Job(int row) = 0;
    // The row's file, without making its job.
    virtual std::string SourceFile(int row) = 0;
    virtual CProfile* Profile(int row) = 0;
    // The folder below the output folder that receives the row's result; "" for the output
    // folder itself.
    virtual std::string OutputSubfolder(int /*row*/) { return {}; }
    virtual int SelectedRow() = 0;
    // The option editor's pending edits go into the profile it shows.
    virtual void StoreEdits(CProfile* profile) = 0;
    // A modal message box; returns once the user has answered it.
    virtual MessageAnswer ShowMessage(const std::string& text, const std::string& caption,
                                      MessageIcon icon, MessageButtons buttons) = 0;
    virtual void ClosePreview() = 0;

    // Events.
    // The batch runs, into outputFolder (made if it was missing).
    virtual void BatchStarted(const std::string& outputFolder) = 0;
    // The row's state changed; stoppedAt is the kept length of a Stopped row, in seconds.
    // Converting shows the row's bar from 0%; an end state hides it.
    virtual void SetRowState(int row, RowState state, double stoppedAt) = 0;
    virtual void SetProgress(int row, int percent) = 0;
    // Why the row ended as it did (failed, stopped, aborted, damaged); follows its state.
    virtual void SetRowReason(int /*row*/, const std::string& /*reason*/) {}
    // A failure's message when the batch goes on after failures: nobody need answer it. A
    // face that shows no boxes for it keeps it with the row; by default it is shown as any
    // message.
    virtual void TellRowProblem(int /*row*/, const std::string& text, const std::string& caption,
                                MessageIcon icon) {
        ShowMessage(text, caption, icon, MessageButtons::Ok);
    }
    // The batch was paused (its converters stopped where they were, its clock standing
    // still) or goes on again. Comes from the thread that paused or resumed it, which may
    // be the face's own.
    virtual void BatchPaused(bool /*paused*/) {}
    // The batch is over; the worker is still busy until this returns.
    virtual void BatchEnded(const BatchSummary& summary) = 0;
};
