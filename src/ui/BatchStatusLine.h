#pragma once

#include "batch/RowState.h"

#include <QElapsedTimer>
#include <QLabel>

#include <vector>

class TaskList;

// The line under the task list. While a batch runs it says which file of how many converts,
// how fast and how long the batch still needs; at the batch's end, what became of the files
// it started. Between batches it carries the window's short notes.
class BatchStatusLine : public QLabel {
    Q_OBJECT
public:
    BatchStatusLine(const TaskList& list, QWidget* parent);

    void BatchStarting();
    void RowState(int row, ::RowState state);
    void RowProgress(int row, int percent);
    // Shows the batch's summary and answers it; empty when no batch was started here.
    QString BatchEnded();

    // "Batch ended: 2 of 3 files converted.", and the file the stop cut short, if any.
    static QString SummaryText(const TaskList& list, const std::vector<int>& startedRows);

private:
    void ShowRunning(int row, int percent);

    const TaskList& m_list;
    bool m_bBatchShown = false;
    int m_nFileNumber = 0;
    int m_nCurrentRow = -1;
    QElapsedTimer m_rowClock;
    std::vector<int> m_startedRows;
};
