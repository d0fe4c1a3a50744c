#pragma once

#include <QEvent>
#include <QImage>
#include <mutex>

class QObject;

// Hands the newest decoded picture from a streaming thread to a widget on the
// user-interface thread. Only the newest picture is kept and at most one wake-up event
// waits in the receiver's queue, so a busy window never piles up frames.
class CFrameMailbox {
public:
    static const QEvent::Type FRAME_READY;

    explicit CFrameMailbox(QObject* receiver);

    // Any thread: keep this picture and wake the receiver. A null picture means "no
    // video": the receiver shows its idle picture again.
    void Deliver(const QImage& frame);
    void Clear() { Deliver(QImage()); }

    // User-interface thread, on FRAME_READY: the newest picture.
    QImage Take();

    // The receiver is going away; later deliveries wake nobody.
    void DetachReceiver();

private:
    std::mutex m_lock;
    QObject* m_receiver;
    QImage m_newest;
    bool m_posted = false;
};
