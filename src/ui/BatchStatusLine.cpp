#include "ui/BatchStatusLine.h"

#include "batch/FormatClock.h"
#include "batch/TaskList.h"
#include "ui/BatchStatus.h"

BatchStatusLine::BatchStatusLine(const TaskList& list, QWidget* parent)
    : QLabel(parent), m_list(list) {}

void BatchStatusLine::BatchStarting() {
    m_bBatchShown = true;
    m_nFileNumber = 0;
    m_nCurrentRow = -1;
    m_startedRows.clear();
    setText(tr("Starting..."));
}

void BatchStatusLine::RowState(int row, ::RowState state) {
    if (state != ::RowState::Converting) {
        return;
    }
    ++m_nFileNumber;
    m_nCurrentRow = row;
    m_startedRows.push_back(row);
    m_rowClock.start();
    ShowRunning(row, 0);
}

void BatchStatusLine::RowProgress(int row, int percent) {
    if (row == m_nCurrentRow) {
        ShowRunning(row, percent);
    }
}

void BatchStatusLine::ShowRunning(int row, int percent) {
    BatchStatusInput in;
    in.nFileNumber = m_nFileNumber;
    in.nFileCount = m_nFileNumber;
    for (int r = row + 1; r < m_list.RowCount(); ++r) {
        if (m_list.IsChecked(r)) {
            ++in.nFileCount;
            in.dSecondsAfter += m_list.SourceSeconds(r);
        }
    }
    in.dFileSeconds = m_list.SourceSeconds(row);
    in.nPercent = percent;
    in.dElapsedSeconds = static_cast<double>(m_rowClock.elapsed()) / 1000.0;
    setText(QString::fromStdString(FormatBatchStatus(in)));
}

QString BatchStatusLine::BatchEnded() {
    if (!m_bBatchShown) {
        return {};
    }
    m_bBatchShown = false;
    QString summary = SummaryText(m_list, m_startedRows);
    setText(summary);
    return summary;
}

QString BatchStatusLine::SummaryText(const TaskList& list, const std::vector<int>& startedRows) {
    int completed = 0;
    QString stoppedNote;
    for (const int row : startedRows) {
        const TaskRow* data = list.Row(row);
        if (data == nullptr) {
            continue;
        }
        completed += data->state == ::RowState::Completed ? 1 : 0;
        if (data->state == ::RowState::Stopped) {
            stoppedNote =
                tr(" %1 was stopped at %2 and kept that long.")
                    .arg(QString::fromStdString(data->szName),
                         QString::fromStdString(FormatClock(static_cast<int>(data->dStoppedAt))));
        }
    }
    return tr("Batch ended: %1 of %2 files converted.")
               .arg(completed)
               .arg(static_cast<int>(startedRows.size())) +
           stoppedNote;
}
