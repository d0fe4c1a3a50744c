#include "ui/BatchStatusLine.h"

#include "batch/BatchEndReport.h"
#include "batch/TaskList.h"

BatchStatusLine::BatchStatusLine(const TaskList& list, QWidget* parent)
    : QLabel(parent), m_list(list) {}

void BatchStatusLine::BatchStarting() {
    m_bBatchShown = true;
    m_batchClock.start();
    m_progress.Begin(Now());
    for (int row = 0; row < m_list.RowCount(); ++row) {
        if (m_list.IsChecked(row)) {
            m_progress.AddRow(row, m_list.SourceSeconds(row));
        }
    }
    setText(tr("Starting..."));
}

void BatchStatusLine::RowState(int row, ::RowState state) {
    if (!m_bBatchShown) {
        return;
    }
    if (state == ::RowState::Converting) {
        m_progress.RowStarted(row);
        ShowRunning();
    } else if (IsFinalRowState(state)) {
        m_progress.RowEnded(row, state);
    }
}

void BatchStatusLine::RowProgress(int row, int percent) {
    if (!m_bBatchShown) {
        return;
    }
    m_progress.RowPercent(row, percent);
    ShowRunning();
}

void BatchStatusLine::ShowRunning() {
    setText(QString::fromStdString(FormatBatchStatus(
        m_progress.FileNumber(), m_progress.FileCount(), m_progress.Figures(Now()))));
}

QString BatchStatusLine::BatchEnded(const BatchSummary& summary) {
    if (!m_bBatchShown) {
        return {};
    }
    m_bBatchShown = false;
    const QString line = QString::fromStdString(ComposeBatchEndLine(summary));
    setText(line);
    return line;
}
