/*
 * Feeds a BatchProgress from the window's row events between BatchStarting and BatchEnded, and
 * redraws the running line when a row starts or reports progress and when pausing changes;
 * m_bBatchShown gates every update, so events outside a batch begun here leave the line's other
 * notes alone.
 */
#include "ui/BatchStatusLine.h"

#include "batch/BatchEndReport.h"
#include "batch/TaskList.h"

BatchStatusLine::BatchStatusLine(const TaskList& list, const BatchClock& clock, QWidget* parent)
    : QLabel(parent), m_list(list), m_clock(clock) {}

void BatchStatusLine::BatchStarting() {
    m_bBatchShown = true;
    m_bPaused = false;
    m_progress.Begin(Now());
    // Only the rows checked at this moment make up the batch's count and remaining media; checks
    // changed later do not enter it.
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
    // A final state only closes the row's figures without redrawing; the next row's start or
    // progress shows the change.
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

void BatchStatusLine::SetPaused(bool paused) {
    // A repeated report of the same state leaves the text as it is.
    if (!m_bBatchShown || paused == m_bPaused) {
        return;
    }
    m_bPaused = paused;
    ShowRunning();
}

void BatchStatusLine::ShowRunning() {
    const QString running = QString::fromStdString(FormatBatchStatus(
        m_progress.FileNumber(), m_progress.FileCount(), m_progress.Figures(Now())));
    // The figures stand still with the clock while paused.
    setText(m_bPaused ? tr("Batch paused   %1").arg(running) : running);
}

QString BatchStatusLine::BatchEnded(const BatchSummary& summary) {
    if (!m_bBatchShown) {
        return {};
    }
    // Cleared first, so that late row events cannot overwrite the end line.
    m_bBatchShown = false;
    m_bPaused = false;
    const QString line = QString::fromStdString(ComposeBatchEndLine(summary));
    setText(line);
    return line;
}
