#pragma once

#include "batch/BatchClock.h"
#include "batch/BatchFace.h"

#include <QElapsedTimer>

#include <map>
#include <mutex>
#include <vector>

class CMainDlg;
class TaskList;

// The window's face of the conversion worker. The task list and the controls are only ever
// touched by the window's thread.
//
// Questions are carried out there while the worker waits. Row states and progress are
// queued instead: the worker goes on at once, and the window takes them in at most once a
// frame, a row's progress as its latest percent only, so that a busy window never holds up
// the converter's pipes. Queued events are taken in before any question is answered, so
// that the window shows a row's end before the message about it.
class WindowBatchFace : public BatchFace {
public:
    WindowBatchFace(CMainDlg& window, TaskList& list) : m_window(window), m_list(list) {}

    // The batch's clock: each row's change of state is timed on it as the worker tells it.
    void SetClock(const BatchClock* clock) { m_pClock = clock; }

    int RowCount() override;
    bool IsChecked(int row) override;
    void SetChecked(int row, bool checked) override;
    ConvertJob* Job(int row) override;
    std::string SourceFile(int row) override;
    CProfile* Profile(int row) override;
    std::string OutputSubfolder(int row) override;
    int SelectedRow() override;
    void StoreEdits(CProfile* profile) override;
    MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                              MessageButtons buttons) override;
    void ClosePreview() override;

    void BatchStarted(const std::string& outputFolder) override;
    void SetRowState(int row, RowState state, double stoppedAt) override;
    void SetProgress(int row, int percent) override;
    void SetRowReason(int row, const std::string& reason) override;
    // No box: the row keeps the reason, and the batch's summary lists it at the end.
    void TellRowProblem(int, const std::string&, const std::string&, MessageIcon) override {}
    // The window shows the worker's pause state once it takes the event in.
    void BatchPaused(bool paused) override;
    // Powers off first when the Setting dialog asked for it (on the worker's thread: the
    // system may take seconds to answer), then lets the window end the batch.
    void BatchEnded(const BatchSummary& summary) override;

    // On the window's thread: takes in every queued event now.
    void TakeInEvents();

private:
    // A row's new state, or (reasonOnly) why it ended as it did.
    struct StateChange {
        int row;
        RowState state;
        double stoppedAt;
        bool reasonOnly = false;
        std::string reason;
        double at = 0; // on the batch's clock
    };
    // Makes sure the window will take in what is queued.
    void Post();
    // On the window's thread, when the posted call runs: at once, or after the rest of the
    // frame since the last taking in.
    void Deliver();
    template <typename Call> auto Ask(Call&& call);

    CMainDlg& m_window;
    TaskList& m_list;
    const BatchClock* m_pClock = nullptr;
    std::mutex m_lock;
    std::vector<StateChange> m_states;
    std::map<int, int> m_percents;
    bool m_bPosted = false;
    // The window's thread only.
    QElapsedTimer m_lastTakeIn;
    bool m_bTimerSet = false;
};
