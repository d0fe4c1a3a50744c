/*
 * Connects the worker thread to the window. Questions run on the window's thread through
 * CallOnUiThread while the worker waits. Row states, reasons and percents are instead queued under
 * m_lock. Post queues at most one Deliver call until the next take-in clears m_bPosted. Deliver
 * runs TakeInEvents at once if a frame has passed, or else sets one single-shot timer for the rest
 * of the frame. TakeInEvents swaps the queues out under the lock and applies them to the task list
 * and window outside it.
 */
#include "ui/WindowBatchFace.h"

#include "batch/AppSettings.h"
#include "batch/TaskList.h"
#include "ui/CMainDlg.h"
#include "ui/ThreadHandOff.h"
#include "ui/UiThreadCall.h"

#include <QTimer>

namespace {

// The window takes in queued events at most this often: a screen shows no more.
constexpr qint64 FRAME_MS = 16;

} // namespace

// Every question first takes in queued events, so the window has applied earlier row changes
// before it answers or shows anything.
template <typename Call> auto WindowBatchFace::Ask(Call&& call) {
    return CallOnUiThread(&m_window, [this, &call] {
        TakeInEvents();
        return call();
    });
}

int WindowBatchFace::RowCount() {
    return Ask([this] { return m_list.RowCount(); });
}

bool WindowBatchFace::IsChecked(int row) {
    return Ask([this, row] { return m_list.IsChecked(row); });
}

void WindowBatchFace::SetChecked(int row, bool checked) {
    Ask([this, row, checked] { m_list.SetChecked(row, checked); });
}

ConvertJob* WindowBatchFace::Job(int row) {
    return Ask([this, row] { return m_list.Job(row); });
}

std::string WindowBatchFace::SourceFile(int row) {
    return Ask([this, row] { return m_list.SourceFile(row); });
}

CProfile* WindowBatchFace::Profile(int row) {
    return Ask([this, row] { return m_list.Profile(row); });
}

std::string WindowBatchFace::OutputSubfolder(int row) {
    return Ask([this, row] { return m_list.Subfolder(row); });
}

int WindowBatchFace::SelectedRow() {
    return Ask([this] { return m_list.SelectedRow(); });
}

void WindowBatchFace::StoreEdits(CProfile* profile) {
    Ask([this, profile] { m_window.StoreEdits(profile); });
}

MessageAnswer WindowBatchFace::ShowMessage(const std::string& text, const std::string& caption,
                                           MessageIcon icon, MessageButtons buttons) {
    // Captured by reference because the call blocks until the box is answered, so text and caption
    // outlive it.
    return Ask([&] { return m_window.ShowMessageBox(text, caption, icon, buttons); });
}

void WindowBatchFace::ClosePreview() {
    Ask([this] { m_window.ClosePreview(); });
}

void WindowBatchFace::BatchStarted(const std::string& outputFolder) {
    Ask([this, &outputFolder] { m_window.OnBatchStarted(outputFolder); });
}

void WindowBatchFace::SetRowState(int row, RowState state, double stoppedAt) {
    // Timed now rather than when the window takes it in, which may be a frame later.
    const double at = m_pClock != nullptr ? m_pClock->Now() : 0;
    {
        std::lock_guard guard(m_lock);
        m_states.push_back({row, state, stoppedAt, false, {}, at});
    }
    Post();
}

void WindowBatchFace::SetRowReason(int row, const std::string& reason) {
    {
        std::lock_guard guard(m_lock);
        m_states.push_back({row, RowState::Ready, 0, true, reason});
    }
    Post();
}

void WindowBatchFace::SetProgress(int row, int percent) {
    {
        std::lock_guard guard(m_lock);
        // Only the latest percent per row is kept; earlier ones not yet taken in are overwritten.
        m_percents[row] = percent;
    }
    Post();
}

void WindowBatchFace::BatchPaused(bool) {
    // Nothing is handed over: the window reads the worker's state itself.
    const QueuingUnchecked unchecked;
    QMetaObject::invokeMethod(
        &m_window, [this] { m_window.OnBatchPaused(); }, Qt::QueuedConnection);
}

void WindowBatchFace::BatchEnded(const BatchSummary& summary) {
    // Read at the batch's end: the Setting dialog may have changed it meanwhile.
    if (g_bShutdownWhenDone != 0) {
        m_window.PowerOff();
    }
    Ask([this, &summary] { m_window.OnBatchEnded(summary); });
}

void WindowBatchFace::Post() {
    {
        std::lock_guard guard(m_lock);
        // A Deliver is already queued and will take this change in, so queuing another would only
        // add an empty call.
        if (m_bPosted) {
            return;
        }
        m_bPosted = true;
    }
    // What is delivered is under the lock; the queuing itself is Qt's.
    const QueuingUnchecked unchecked;
    QMetaObject::invokeMethod(
        &m_window, [this] { Deliver(); }, Qt::QueuedConnection);
}

void WindowBatchFace::Deliver() {
    // A timer is already set for this frame and will take in everything queued by the time it
    // fires.
    if (m_bTimerSet) {
        return;
    }
    // Before the first take-in the elapsed timer is invalid, so a full frame counts as passed and
    // events go in at once. Example: 5 ms since the last take-in sets a timer for 16 - 5 = 11 ms.
    const qint64 since = m_lastTakeIn.isValid() ? m_lastTakeIn.elapsed() : FRAME_MS;
    if (since >= FRAME_MS) {
        TakeInEvents();
        return;
    }
    m_bTimerSet = true;
    QTimer::singleShot(static_cast<int>(FRAME_MS - since), &m_window, [this] {
        m_bTimerSet = false;
        TakeInEvents();
    });
}

void WindowBatchFace::TakeInEvents() {
    std::vector<StateChange> states;
    std::map<int, int> percents;
    {
        std::lock_guard guard(m_lock);
        states.swap(m_states);
        percents.swap(m_percents);
        // Cleared under the same lock as the swap, so an event queued after this point posts a new
        // Deliver rather than being left waiting.
        m_bPosted = false;
    }
    m_lastTakeIn.start();
    for (const StateChange& change : states) {
        if (change.reasonOnly) {
            m_list.SetRowReason(change.row, change.reason);
            m_window.OnRowReason(change.row);
            continue;
        }
        m_list.SetRowState(change.row, change.state, change.stoppedAt);
        if (m_pClock != nullptr) {
            m_list.RecordRowTime(change.row, change.state, change.at);
        }
        m_window.OnRowState(change.row, change.state);
    }
    // A percent that came before its row ended is no longer shown.
    for (const auto& [row, percent] : percents) {
        const TaskRow* data = m_list.Row(row);
        // Row answers null for an index it does not hold, and such percents are dropped as well.
        if (data != nullptr && data->state == RowState::Converting) {
            m_list.SetProgress(row, percent);
            m_window.OnRowProgress(row, percent);
        }
    }
}
