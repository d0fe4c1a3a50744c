/*
 * Lets a widget take file drags by filtering its events. Drags that carry URLs are accepted or
 * refused by the accepting callback, and their drops become local paths for the drop handler.
 * Drags without URLs go on to the widget unchanged.
 */
#include "ui/ListDropTarget.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

ListDropTarget::ListDropTarget(QWidget* target, Accepting accepting, DropHandler onDrop)
    : QObject(target), m_accepting(std::move(accepting)), m_onDrop(std::move(onDrop)) {
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool ListDropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // What carries no files (rows dragged within the list) is the list's own to take.
        if (!static_cast<QDropEvent*>(event)->mimeData()->hasUrls()) {
            return QObject::eventFilter(watched, event);
        }
        break;
    default:
        break;
    }
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Asked on every enter and move event, so a drag can be welcomed at one moment and refused
        // at a later one.
        if (drag->mimeData()->hasUrls() && m_accepting()) {
            drag->acceptProposedAction();
        } else {
            drag->ignore();
        }
        // Returning true keeps URL-carrying drags from ever reaching the widget's own handlers.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        std::vector<std::string> paths;
        // URLs that are not local files are skipped without notice. paths may therefore be empty,
        // and onDrop is still called with it.
        for (const QUrl& url : drop->mimeData()->urls()) {
            if (url.isLocalFile()) {
                paths.push_back(url.toLocalFile().toStdString());
            }
        }
        // The drop is accepted before onDrop runs, so the drag's source sees it taken whatever the
        // handler then does with the paths.
        drop->acceptProposedAction();
        m_onDrop(paths);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
