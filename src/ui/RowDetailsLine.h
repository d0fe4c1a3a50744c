#pragma once

#include <QLabel>

class TaskList;

// The line under the status line that tells why the selected row ended as it did (its
// failure's message, where a stop left it); hidden while the row has nothing to tell.
class RowDetailsLine : public QLabel {
    Q_OBJECT
public:
    RowDetailsLine(const TaskList& list, QWidget* parent);

    // Shows the selected row's reason as the list holds it now.
    void Refresh();

private:
    const TaskList& m_list;
};
