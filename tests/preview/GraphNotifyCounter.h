#pragma once

#include "preview/PreviewConstants.h"

#include <QEvent>
#include <QObject>

// A notification window that counts the graph events announced to it.
class GraphNotifyCounter : public QObject {
public:
    int count = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() == PreviewConstants::WM_GRAPHNOTIFY) {
            ++count;
            return true;
        }
        return QObject::event(e);
    }
};
