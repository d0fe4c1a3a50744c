#include "preview/CVideoPicture.h"

#include "preview/CFrameMailbox.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int IDLE_WIDTH = 272;
constexpr int IDLE_HEIGHT = 193;

// The picture shown while nothing plays: a dark screen with a faint film frame and a
// play mark, drawn here so that the widget needs no artwork of its own.
QPixmap DrawIdlePicture() {
    QPixmap picture(IDLE_WIDTH, IDLE_HEIGHT);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, IDLE_HEIGHT);
    background.setColorAt(0.0, QColor(46, 50, 68));
    background.setColorAt(1.0, QColor(18, 20, 28));
    painter.fillRect(picture.rect(), background);

    const QRectF frame(IDLE_WIDTH * 0.2, IDLE_HEIGHT * 0.2, IDLE_WIDTH * 0.6, IDLE_HEIGHT * 0.6);
    painter.setPen(QPen(QColor(120, 128, 160), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, 8, 8);
    for (int i = 0; i < 6; ++i) {
        const qreal x = frame.left() + 10 + i * (frame.width() - 20) / 5.0 - 4;
        painter.fillRect(QRectF(x, frame.top() + 5, 8, 6), QColor(120, 128, 160));
        painter.fillRect(QRectF(x, frame.bottom() - 11, 8, 6), QColor(120, 128, 160));
    }
    QPainterPath mark;
    const QPointF centre = frame.center();
    mark.moveTo(centre + QPointF(-14, -18));
    mark.lineTo(centre + QPointF(20, 0));
    mark.lineTo(centre + QPointF(-14, 18));
    mark.closeSubpath();
    painter.fillPath(mark, QColor(170, 178, 210));
    return picture;
}

} // namespace

CVideoPicture::CVideoPicture(QWidget* parent)
    : QWidget(parent), m_mailbox(std::make_shared<CFrameMailbox>(this)), m_idle(DrawIdlePicture()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(64, 48);
}

CVideoPicture::~CVideoPicture() {
    // A player may still hold the mailbox; it must not wake a widget that is gone.
    m_mailbox->DetachReceiver();
}

void CVideoPicture::SetIdlePicture(const QPixmap& picture) {
    m_idle = picture;
    update();
}

QSize CVideoPicture::sizeHint() const {
    return m_idle.isNull() ? QSize(IDLE_WIDTH, IDLE_HEIGHT) : m_idle.size();
}

bool CVideoPicture::event(QEvent* e) {
    if (e->type() == CFrameMailbox::FRAME_READY) {
        m_frame = m_mailbox->Take();
        if (!m_frame.isNull()) {
            ++m_framesReceived;
        }
        update();
        return true;
    }
    return QWidget::event(e);
}

void CVideoPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_frame.isNull()) {
        // The idle picture keeps its own size, centred, as a bitmap static shows it.
        if (!m_idle.isNull()) {
            const QRect place(QPoint(0, 0), m_idle.size());
            painter.drawPixmap(place.translated(rect().center() - place.center()), m_idle);
        }
        return;
    }
    QSize fitted = m_frame.size();
    fitted.scale(size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), fitted);
    target.moveCenter(rect().center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_frame);
}
