/*
 * A QLabel that acts as a clickable link. Its colour follows the flags in order: hover first, then
 * visited, then plain; every change goes through ApplyColour, which sets the palette's WindowText.
 * Hovering starts on the first mouse move and ends when the hover timer finds the last known
 * pointer position outside the control. A left click inside runs the opener in the background and
 * blocks further clicks until OnOpenResult marks the link visited or warns, then emits
 * OpenFinished.
 */
#include "ui/dialogs/CHyperLink.h"

#include "ui/BackgroundCall.h"
#include "ui/dialogs/HyperlinkFailureText.h"
#include "ui/dialogs/UrlOpener.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStyle>

CHyperLink::CHyperLink(const QString& caption, QWidget* parent, const QString& url)
    : QLabel(caption, parent), m_url(url),
      m_opener([](const std::string& address) { return OpenUrl(address); }) {
    // Caption and URL fill each other in: an empty URL takes the caption, then an empty caption
    // takes the URL, so both empty stay empty.
    if (m_url.isEmpty()) {
        m_url = text();
    }
    if (text().isEmpty()) {
        setText(m_url);
    }
    // Plain text keeps a caption containing markup characters from being rendered as rich text.
    setTextFormat(Qt::PlainText);
    setMouseTracking(true);
    // Both fonts are taken from the current font here, so SetUnderline only switches between
    // stored copies.
    m_plainFont = font();
    m_underlineFont = font();
    m_underlineFont.setUnderline(true);
    PositionWindow();
    // Loaded once, the first time a link is set up; Qt keeps the shared cursor.
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_url);
    ApplyColour();
}

void CHyperLink::SetURL(const QString& url) {
    m_url = url;
    PositionWindow();
    setToolTip(url);
}

void CHyperLink::SetUnderline(bool underline) {
    if (underline == m_bUnderline) {
        return;
    }
    m_bUnderline = underline;
    setFont(underline ? m_underlineFont : m_plainFont);
    update();
}

void CHyperLink::SetAutoSize(bool autoSize) {
    m_bAdjustToFit = autoSize;
    if (autoSize) {
        PositionWindow();
    }
}

void CHyperLink::SetColours(const QColor& link, const QColor& visited, const QColor& hover) {
    m_crLinkColour = link;
    m_crVisitedColour = visited;
    m_crHoverColour = hover;
    ApplyColour();
}

void CHyperLink::SetVisited(bool visited) {
    m_bVisited = visited;
    ApplyColour();
}

QColor CHyperLink::CurrentTextColour() const {
    if (m_bOverControl) {
        return m_crHoverColour;
    }
    return m_bVisited ? m_crVisitedColour : m_crLinkColour;
}

void CHyperLink::SetOpener(Opener opener) {
    m_opener = std::move(opener);
}

QRect CHyperLink::AutoSizedRect(const QRect& old, const QSize& size, Qt::Alignment alignment) {
    int left = old.left();
    // Example: old left 10, width 100, new width 60 gives left 10+(100-60)/2 = 30 when centred,
    // and 10+100-60 = 50 when right-aligned.
    if (alignment & Qt::AlignHCenter) {
        left = old.left() + (old.width() - size.width()) / 2;
    } else if (alignment & Qt::AlignRight) {
        left = old.left() + old.width() - size.width();
    }
    int top = old.top();
    if (alignment & Qt::AlignVCenter) {
        top = old.top() + (old.height() - size.height()) / 2;
    }
    return QRect(QPoint(left, top), size);
}

void CHyperLink::PositionWindow() {
    if (!m_bAdjustToFit) {
        return;
    }
    const QSize textSize = QFontMetrics(font()).size(Qt::TextSingleLine, text());
    // The frame lies on both sides, so twice its width is added to the text extent.
    const int border = 2 * frameWidth();
    const QSize size(textSize.width() + border, textSize.height() + border);
    // Inside a layout the layout places the control; it only learns the new size.
    setFixedSize(size);
    if (parentWidget() == nullptr || parentWidget()->layout() == nullptr) {
        setGeometry(AutoSizedRect(geometry(), size, alignment()));
    }
}

void CHyperLink::ApplyColour() {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, CurrentTextColour());
    setPalette(colours);
    update();
}

void CHyperLink::mouseMoveEvent(QMouseEvent* event) {
    m_lastMousePos = event->position().toPoint();
    if (!m_bOverControl) {
        m_bOverControl = true;
        ApplyColour();
        m_hoverTimer.start(HOVER_PERIOD_MS, this);
    }
    QLabel::mouseMoveEvent(event);
}

void CHyperLink::leaveEvent(QEvent* event) {
    // The next hover tick sees the pointer outside.
    m_lastMousePos = QPoint(-1, -1);
    QLabel::leaveEvent(event);
}

void CHyperLink::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_hoverTimer.timerId()) {
        QLabel::timerEvent(event);
        return;
    }
    // Hover ends only here. A stored position outside the rect, whether from a move or the (-1,-1)
    // that leaveEvent writes, stops the timer, restores the colour and repaints a strip below the
    // control as well.
    if (!rect().contains(m_lastMousePos)) {
        m_bOverControl = false;
        m_hoverTimer.stop();
        ApplyColour();
        update(rect().adjusted(0, 0, 0, HOVER_REPAINT_MARGIN));
    }
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A click counts only when released inside the control, so pressing and dragging out cancels
    // it; an empty URL or an open still running ignores it.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()) ||
        m_url.isEmpty() || m_bOpening) {
        return;
    }
    // Hover is cleared first, so the link leaves the hover colour while the opener runs.
    m_bOverControl = false;
    ApplyColour();
    // The opener may wait seconds for the desktop: it runs off this thread, and the window
    // stays live meanwhile.
    m_bOpening = true;
    CallInBackground(
        this, [opener = m_opener, address = m_url.toStdString()] { return opener(address); },
        [this](int code) { OnOpenResult(code); });
}

void CHyperLink::OnOpenResult(int resultCode) {
    m_bOpening = false;
    // Only codes above URL_OPEN_LIMIT mark the link visited; 32 and below beep and show the
    // warning with the reason for that code.
    if (resultCode > URL_OPEN_LIMIT) {
        SetVisited(true);
    } else {
        QApplication::beep();
        QMessageBox::warning(this, QStringLiteral("Warning"),
                             QString::fromStdString(HyperlinkFailureText(resultCode)));
    }
    emit OpenFinished(resultCode);
}
