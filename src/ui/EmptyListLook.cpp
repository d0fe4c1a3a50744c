/*
 * Draws a picture and a hint on a list's viewport while the given isEmpty callback returns true.
 * The object is parented to the viewport and filters its events. On each paint event it draws
 * first and then lets the event go on, so the viewport's own painting follows.
 */
#include "ui/EmptyListLook.h"

#include "widgets/ArtworkTable.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

// The picture the empty list shows: the program's own.
constexpr int IDLE_LIST_PICTURE = 128;
constexpr int IDLE_LIST_PICTURE_SIZE = 96;

} // namespace

// Parenting to the viewport ties this object's lifetime to it. isEmpty is asked on every paint
// event the viewport receives.
EmptyListLook::EmptyListLook(QWidget* viewport, std::function<bool()> isEmpty)
    : QObject(viewport), m_viewport(viewport), m_isEmpty(std::move(isEmpty)) {
    viewport->installEventFilter(this);
}

bool EmptyListLook::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_viewport && event->type() == QEvent::Paint && m_isEmpty()) {
        // Under the (empty) list: it paints no rows over this.
        QPainter painter(m_viewport);
        const QImage idle = LoadArtworkImage(IDLE_LIST_PICTURE,
                                             QSize(IDLE_LIST_PICTURE_SIZE, IDLE_LIST_PICTURE_SIZE));
        const QRect area = m_viewport->rect();
        // The image is centred and lifted 20 pixels: in a 400×300 viewport with a 96×96 image, its
        // top-left corner lands at (152, 82).
        painter.drawImage(
            QPoint((area.width() - idle.width()) / 2, (area.height() - idle.height()) / 2 - 20),
            idle);
        painter.setPen(m_viewport->palette().color(QPalette::PlaceholderText));
        // The hint is bottom-aligned 16 pixels above the bottom edge, with 8 pixels kept clear at
        // each side.
        painter.drawText(area.adjusted(8, 0, -8, -16), Qt::AlignHCenter | Qt::AlignBottom,
                         tr("Drop video files or folders here, or press Add"));
    }
    // The base filter returns false, so the viewport still handles every event, paint events
    // included.
    return QObject::eventFilter(watched, event);
}
