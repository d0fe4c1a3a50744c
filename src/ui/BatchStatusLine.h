#pragma once

#include "batch/BatchClock.h"
#include "batch/BatchProgress.h"
#include "batch/RowState.h"

#include <QLabel>

class TaskList;
struct BatchSummary;

// The line under the task list. While a batch runs it says which file of how many converts,
// how fast and how long the batch still needs; at the batch's end, what became of every
// checked row. Between batches it carries the window's short notes.
class BatchStatusLine : public QLabel {
    Q_OBJECT
public:
    // clock: the batch's time, which stands still while it is paused.
    BatchStatusLine(const TaskList& list, const BatchClock& clock, QWidget* parent);

    // The batch starts with the rows checked now.
    void BatchStarting();
    void RowState(int row, ::RowState state);
    void RowProgress(int row, int percent);
    // The batch was paused, or goes on: the line says so.
    void SetPaused(bool paused);
    // Shows the batch's end line and answers it; empty when no batch was started here.
    QString BatchEnded(const BatchSummary& summary);

private:
    void ShowRunning();
    double Now() const { return m_clock.Now(); }

    const TaskList& m_list;
    const BatchClock& m_clock;
    bool m_bBatchShown = false;
    bool m_bPaused = false;
    BatchProgress m_progress;
};
