/*
 * Keeps only the newest picture under a lock. m_posted allows one queued FRAME_READY at a time,
 * and Take clears it so that the next delivery posts again.
 */
#include "preview/CFrameMailbox.h"

#include <QCoreApplication>
#include <QObject>

const QEvent::Type CFrameMailbox::FRAME_READY =
    static_cast<QEvent::Type>(QEvent::registerEventType());

CFrameMailbox::CFrameMailbox(QObject* receiver) : m_receiver(receiver) {}

void CFrameMailbox::Deliver(const QImage& frame) {
    std::lock_guard guard(m_lock);
    m_newest = frame;
    if (!m_posted && m_receiver != nullptr) {
        m_posted = true;
        QCoreApplication::postEvent(m_receiver, new QEvent(FRAME_READY));
    }
}

QImage CFrameMailbox::Take() {
    std::lock_guard guard(m_lock);
    m_posted = false;
    return m_newest;
}

// Later deliveries still store their picture but post nothing.
void CFrameMailbox::DetachReceiver() {
    std::lock_guard guard(m_lock);
    m_receiver = nullptr;
}
