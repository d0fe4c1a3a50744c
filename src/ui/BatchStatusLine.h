#pragma once

#include "batch/BatchProgress.h"
#include "batch/RowState.h"

#include <QElapsedTimer>
#include <QLabel>

class TaskList;
struct BatchSummary;

// The line under the task list. While a batch runs it says which file of how many converts,
// how fast and how long the batch still needs; at the batch's end, what became of every
// checked row. Between batches it carries the window's short notes.
class BatchStatusLine : public QLabel {
    Q_OBJECT
public:
    BatchStatusLine(const TaskList& list, QWidget* parent);

    // The batch starts with the rows checked now.
    void BatchStarting();
    void RowState(int row, ::RowState state);
    void RowProgress(int row, int percent);
    // Shows the batch's end line and answers it; empty when no batch was started here.
    QString BatchEnded(const BatchSummary& summary);

private:
    void ShowRunning();
    double Now() const { return static_cast<double>(m_batchClock.elapsed()) / 1000.0; }

    const TaskList& m_list;
    bool m_bBatchShown = false;
    QElapsedTimer m_batchClock;
    BatchProgress m_progress;
};
