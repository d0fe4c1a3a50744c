/*
 * Shows the selected row's reason in a label with selectable plain text. The label is hidden when
 * no row is selected or the row has no reason, and it changes only when Refresh is called.
 */
#include "ui/RowDetailsLine.h"

#include "batch/TaskList.h"

RowDetailsLine::RowDetailsLine(const TaskList& list, QWidget* parent)
    : QLabel(parent), m_list(list) {
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextFormat(Qt::PlainText);
    hide();
}

void RowDetailsLine::Refresh() {
    const TaskRow* row = m_list.Row(m_list.SelectedRow());
    if (row == nullptr || row->szReason.empty()) {
        setText({});
        hide();
        return;
    }
    // The row's name, status word and reason are joined with ": ".
    setText(QString::fromStdString(row->szName + ": " + row->StatusText() + ": " + row->szReason));
    show();
}
