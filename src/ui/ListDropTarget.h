#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QWidget;

// Takes files and folders dragged from a file manager onto a widget (the task list's
// viewport): a drag is welcomed while accepting() holds, and a drop hands its local paths
// to onDrop.
class ListDropTarget : public QObject {
    Q_OBJECT
public:
    using Accepting = std::function<bool()>;
    using DropHandler = std::function<void(const std::vector<std::string>& paths)>;

    ListDropTarget(QWidget* target, Accepting accepting, DropHandler onDrop);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Accepting m_accepting;
    DropHandler m_onDrop;
};
