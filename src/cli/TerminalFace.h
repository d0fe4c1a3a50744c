#pragma once
// The terminal face of the task list and the worker: rows, messages and progress printed
// to a terminal (a live bar redrawn in place) or to a pipe or file (plain lines).

#include "batch/BatchClock.h"
#include "batch/BatchProgress.h"
#include "batch/TaskListBatchFace.h"
#include "batch/TaskListView.h"
#include "cli/JsonLinesReport.h"

#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <vector>

class TerminalFace : public TaskListBatchFace, public TaskListView {
public:
    // out receives rows, progress and information; err the warnings and errors. live: out
    // is a terminal, so the bar is redrawn in place.
    TerminalFace(TaskList& list, std::ostream& out, std::ostream& err, bool live);

    // How the machine is powered off; the default asks logind. Tests put a recorder here.
    void SetPowerOff(std::function<bool()> powerOff) { m_powerOff = std::move(powerOff); }
    void SetOutputFolder(const std::string& folder) { m_szOutputFolder = folder; }
    // Whether targets replace files of their name (else the next free name is found).
    void SetReplaceExisting(bool replace) { m_bReplaceExisting = replace; }
    // Whether the machine is powered off when the batch ends.
    void SetShutdownWhenDone(bool shutdown) { m_bShutdownWhenDone = shutdown; }
    // The batch's time, which stands still while it is paused (null: the steady clock).
    void SetClock(const BatchClock* clock) { m_pClock = clock; }
    // Also tells the batch as JSON lines to this report (null: not).
    void SetReport(JsonLinesReport* report) { m_pReport = report; }

    // Prints the rows as added: Name, Duration and Target.
    void PrintRows();

    // BatchFace: the worker's progress, row states and messages.
    // A completed row's line names the file it made, and says so when it was stopped.
    void SetRowState(int row, RowState state, double stoppedAt) override;
    void SetProgress(int row, int percent) override;
    MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                              MessageButtons buttons) override;
    void ClosePreview() override {}
    // Says that the batch was paused, and that it goes on.
    void BatchPaused(bool paused) override;
    void BatchStarted(const std::string& outputFolder) override;
    // Powers off when asked, says "Mission accomplished!" only when every row completed,
    // and names the output folder.
    void BatchEnded(const BatchSummary& summary) override;

    // The rows in the given state.
    int CountRows(RowState state) const;
    // A failed row whose message has not come yet is reported without one.
    void FlushReport();
    // Every row of the batch's start gets one end: the rows the batch did not come to (a
    // failure ended it) get theirs now.
    void ReportRowsNotEnded();
    // Some files could not be added: the batch is no success whatever its rows did.
    void SetSomeRejected(bool rejected);
    // Whether every row ended Completed or Skipped (a stopped one did not).
    bool AllRowsCompleted() const;
    // Prints nothing more (the program is ending at once).
    void Silence();
    // The rows are gone (a watch starts its next batch): what was kept of them goes too.
    void ForgetRows();

    // TaskListView: the list's own messages ("can not be decoded"), naming full paths.
    bool NamesFullPaths() const override { return true; }
    // Rows came, went or moved: the names are labelled anew when next shown.
    void RowsChanged() override;
    void ShowMessage(const std::string& text, const std::string& caption,
                     MessageIcon icon) override;

private:
    void EndBarLine();
    // The live line: the bar of the one running row, or every running row's percent.
    void DrawLiveLine();
    // The target the worker will aim at for a row (the file may get another free name).
    std::string PlannedTarget(int row) const;
    // The row's bar begins and ends with its state.
    void BeginProgress(int row);
    void EndProgress(int row);
    void ShutdownComputer();
    void ReportRowEnd(int row, RowState state, const std::string& message);
    // Prints a message already escaped for the terminal; `raw` is the text as it came, for
    // the JSON report.
    void PrintMessage(const std::string& shown, const std::string& raw, const std::string& caption,
                      MessageIcon icon);
    void Print(std::ostream& stream, const std::string& line);
    // The row's name as shown: escaped, and numbered when another row has the same name.
    std::string NameOf(int row) const;

    std::ostream& m_out;
    std::ostream& m_err;
    const bool m_bLive;
    std::function<bool()> m_powerOff;
    std::string m_szOutputFolder;
    bool m_bReplaceExisting = false;
    bool m_bShutdownWhenDone = false;
    // The worker prints from its thread, the Stop command from the main thread.
    mutable std::recursive_mutex m_lock;
    bool m_bBarOpen = false;
    bool m_bSilent = false;
    // The running rows and their last percent.
    std::map<int, int> m_percents;
    std::size_t m_nLiveWidth = 0;
    JsonLinesReport* m_pReport = nullptr;
    // Every row's label, made once for all rows (a name's label depends on the others).
    mutable std::mutex m_labelLock;
    mutable std::vector<std::string> m_labels;
    // A failed row waits for its message before its end is reported.
    int m_nFailPending = -1;
    RowState m_pendingState = RowState::Fail;
    // The rows whose end was reported.
    std::set<int> m_ended;
    bool m_bSomeRejected = false;
    // The batch's pace, as the window's status line tells it, on the batch's clock.
    BatchProgress m_progress;
    const BatchClock* m_pClock = nullptr;
    double Now() const;
    // Now() as the JSON report's clock reads it.
    JsonLinesReport::Clock::time_point ReportNow() const;
};
