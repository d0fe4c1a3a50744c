/*
 * Draws a push button from up to three state bitmaps or a pair of icons, with an optional caption,
 * background, border and focus frame. Loading either kind of image first drops every image held,
 * so the button shows only what the last load installed. The mouse, focus and change handlers
 * track m_bHover and end it when needed. paintEvent then runs background, border, icon, bitmap and
 * caption in that order, and each image step can narrow the caption's rectangle through
 * PlaceImage. The hover, normal and focused colours come from the palette until SetColours
 * replaces them, and a palette change resets them again.
 */
#include "widgets/CImageButton.h"

#include "widgets/ArtworkTable.h"
#include "widgets/EdgeDrawing.h"
#include "widgets/SystemColour.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

// The image with every pixel of the transparent colour made see-through, so that drawing it
// shows what lies below there.
QImage applyTransparentColour(const QImage& source, QRgb key) {
    // Converted to 32-bit ARGB so each pixel can be compared and rewritten in place as one QRgb.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    // Only fully opaque pixels whose RGB equals the key match; a pixel that is already partly
    // transparent in the source is left as it is.
    const QRgb match = key | 0xFF000000u;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == match) {
                // Zero is fully transparent, so painting the image leaves whatever is under that
                // pixel.
                line[x] = 0;
            }
        }
    }
    return image;
}

} // namespace

CImageButton::CImageButton(QWidget* parent) : QAbstractButton(parent) {
    // Tracking delivers moves with no button held, which mouseMoveEvent needs for hover and for
    // mouseMovedOver.
    setMouseTracking(true);
    // Hover repaints come from EnterHover and EndHover rather than from the widget hover
    // attribute.
    setAttribute(Qt::WA_Hover, false);
    // Every state starts with the same button colours, so until SetColours is called the face does
    // not change colour on hover or focus.
    ResetColours();
}

void CImageButton::ResetColours() {
    const QColor face = SystemColour(palette(), SysColour::BtnFace);
    const QColor text = SystemColour(palette(), SysColour::BtnText);
    m_crBackground = {face, face, face};
    m_crText = {text, text, text};
}

void CImageButton::DropImages() {
    m_icons = {};
    m_iconSize = {};
    m_bitmaps = {};
}

int CImageButton::LoadStateBitmaps(int hover, QRgb hoverKey, int normal, QRgb normalKey,
                                   int pressed, QRgb pressedKey) {
    return LoadStateBitmaps(LoadArtworkImage(hover), hoverKey, LoadArtworkImage(normal), normalKey,
                            LoadArtworkImage(pressed), pressedKey);
}

int CImageButton::LoadStateBitmaps(const QImage& hover, QRgb hoverKey, const QImage& normal,
                                   QRgb normalKey, const QImage& pressed, QRgb pressedKey) {
    // Everything loaded earlier is dropped first, icons included, even if this load then fails.
    DropImages();
    const std::array<const QImage*, 3> images = {&hover, &normal, &pressed};
    const std::array<QRgb, 3> keys = {hoverKey, normalKey, pressedKey};
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (images[i]->isNull()) {
            continue; // a missing image leaves its slot empty
        }
        // A failure at any slot also drops the slots already filled, so the button ends with no
        // image rather than a partial set.
        if (images[i]->width() <= 0 || images[i]->height() <= 0) {
            DropImages();
            update();
            return 1;
        }
        // Slot order is hover, normal, pressed, matching m_bitmaps, and each image uses its own
        // key.
        m_bitmaps[i].image = applyTransparentColour(*images[i], keys[i]);
        if (m_bitmaps[i].image.isNull()) {
            DropImages();
            update();
            return 2;
        }
    }
    // Bitmap buttons do not slide when pressed; only this success path writes the shift, and
    // LoadIconImage does not restore it.
    m_pressedShift = {0, 0};
    // The size hint now follows the first bitmap present.
    updateGeometry();
    update();
    return 0;
}

int CImageButton::LoadIconImage(int icon, int iconAway) {
    const QImage first = LoadArtworkImage(icon);
    const QImage away = iconAway != 0 ? LoadArtworkImage(iconAway) : QImage();
    // Unreadable means an artwork path exists but decoding gave nothing; a number with no path
    // just leaves that icon empty and still answers 0.
    const bool unreadable = (!ArtworkPath(icon).isEmpty() && first.isNull()) ||
                            (iconAway != 0 && !ArtworkPath(iconAway).isEmpty() && away.isNull());
    // Whatever did load is installed, even when 1 is returned.
    LoadIconImage(first.isNull() ? QIcon() : QIcon(QPixmap::fromImage(first)),
                  away.isNull() ? QIcon() : QIcon(QPixmap::fromImage(away)));
    return unreadable ? 1 : 0;
}

int CImageButton::LoadIconImage(const QIcon& icon, const QIcon& iconAway) {
    DropImages();
    // A null main icon leaves the button without images; an away icon is never kept on its own.
    if (!icon.isNull()) {
        m_icons[0] = icon;
        m_icons[1] = iconAway;
        const QList<QSize> sizes = icon.availableSizes();
        // An icon that lists no sizes is painted at 24 by 24.
        m_iconSize = sizes.isEmpty() ? QSize(24, 24) : sizes.front();
    }
    updateGeometry();
    update();
    return 0;
}

int CImageButton::SetImageAlignment(int alignment, bool repaint) {
    // An alignment out of range leaves the current one untouched.
    if (alignment < 0 || alignment > ALIGN_OVER) {
        return 4;
    }
    m_nAlignment = alignment;
    if (repaint) {
        update();
    }
    return 0;
}

void CImageButton::SetTransparentBackground(bool repaint) {
    m_bTransparent = true;
    // The parent's pixels are captured again at the next paint.
    m_backgroundCache = QPixmap();
    if (repaint) {
        update();
    }
}

void CImageButton::SetTooltip(const QString& text, bool activate) {
    // Only a null string is refused; an empty but non-null one replaces the stored tip.
    if (text.isNull()) {
        return;
    }
    m_strTooltip = text;
    m_bTooltipActive = activate;
    // An inactive tip is cleared from the widget so that no tooltip shows, while m_strTooltip
    // keeps the text for TooltipText.
    setToolTip(activate ? text : QString());
}

void CImageButton::SetFlat(bool flat) {
    m_bFlat = flat;
    update();
}

void CImageButton::SetDrawBorder(bool draw) {
    m_bDrawBorder = draw;
    update();
}

void CImageButton::SetShowDisabledImage(bool show) {
    m_bShowDisabledImage = show;
    update();
}

void CImageButton::SetFlatFocusRect(bool draw) {
    m_bFlatFocusRect = draw;
    update();
}

void CImageButton::SetDefaultButton(bool isDefault) {
    m_bDefault = isDefault;
    update();
}

void CImageButton::SetColours(ColourState state, const QColor& background, const QColor& text) {
    m_crBackground[static_cast<std::size_t>(state)] = background;
    m_crText[static_cast<std::size_t>(state)] = text;
    update();
}

QSize CImageButton::sizeHint() const {
    // Bitmaps are checked in slot order (hover, normal, pressed), and the first one present sets
    // the size exactly, with no margin.
    for (const Bitmap& bitmap : m_bitmaps) {
        if (!bitmap.IsNull()) {
            return bitmap.image.size();
        }
    }
    if (!m_iconSize.isEmpty()) {
        // Six pixels of margin on each side: a 16 by 16 icon asks for 28 by 28.
        return m_iconSize + QSize(12, 12);
    }
    return QSize(24, 24);
}

void CImageButton::EnterHover() {
    if (!m_bHover) {
        m_bHover = true;
        update();
    }
}

void CImageButton::EndHover() {
    // EnterHover is only called for flat buttons, so a non-flat button has no hover to clear.
    if (m_bFlat && m_bHover) {
        m_bHover = false;
        update();
    }
}

void CImageButton::mouseMoveEvent(QMouseEvent* event) {
    QAbstractButton::mouseMoveEvent(event);
    // A drag that began elsewhere does not light the button up.
    if ((event->buttons() & Qt::LeftButton) && !m_bHover) {
        return;
    }
    emit mouseMovedOver();
    // A non-flat button still emits mouseMovedOver but never tracks hover.
    if (!m_bFlat) {
        return;
    }
    // While a press that began here holds the mouse, moves outside the rectangle still arrive, and
    // they end the hover.
    if (rect().contains(event->position().toPoint())) {
        EnterHover();
    } else {
        EndHover();
    }
}

void CImageButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    // Entering with the left button held, as during a drag begun elsewhere, does not start hover.
    if (m_bFlat && !(QApplication::mouseButtons() & Qt::LeftButton)) {
        EnterHover();
    }
}

void CImageButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    EndHover();
}

void CImageButton::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    EndHover();
}

void CImageButton::mousePressEvent(QMouseEvent* event) {
    // The button takes the focus when it is clicked, as a dialog's buttons do.
    if (event->button() == Qt::LeftButton && focusPolicy() != Qt::NoFocus) {
        setFocus(Qt::MouseFocusReason);
    }
    QAbstractButton::mousePressEvent(event);
}

void CImageButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    switch (event->type()) {
    // A disabled button or an inactive window drops the hover look, so the face does not stay lit.
    case QEvent::EnabledChange:
        if (!isEnabled()) {
            EndHover();
        }
        break;
    case QEvent::ActivationChange:
        if (!isActiveWindow()) {
            EndHover();
        }
        break;
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
        // A new colour scheme (or the parent's palette reaching the button) resets the colours.
        m_backgroundCache = QPixmap();
        // This also discards any colours set through SetColours.
        ResetColours();
        update();
        break;
    default:
        break;
    }
}

QRect CImageButton::PlaceImage(QSize size, QRect* titleArea) const {
    const QRect button = rect();
    const bool caption = !text().isEmpty();
    const int w = size.width();
    const int h = size.height();
    QRect place;
    // With a caption, the image sits at m_imageOffset from one edge and the caption area is cut
    // back to the other side; without one, the image is centred. Example: ALIGN_LEFT, a 100 by 30
    // button, a 16 by 16 image and offset (3, 3) put the image at (3, 7), and the caption area
    // starts at x = 3 + 16 + 3 = 22. titleArea must be non-null whenever the button has text.
    switch (m_nAlignment) {
    case ALIGN_LEFT:
        if (caption) {
            place = QRect(m_imageOffset.x(), (button.height() - h) / 2, w, h);
            titleArea->setLeft(place.right() + 1 + m_imageOffset.x());
        } else {
            place = QRect((button.width() - w) / 2, (button.height() - h) / 2, w, h);
        }
        break;
    case ALIGN_TOP:
        if (caption) {
            place = QRect((button.width() - w) / 2, m_imageOffset.y(), w, h);
            titleArea->setTop(place.bottom() + 1);
        } else {
            place = QRect((button.width() - w) / 2, (button.height() - h) / 2, w, h);
        }
        break;
    case ALIGN_RIGHT:
        if (caption) {
            place = QRect(button.width() - w - m_imageOffset.x(), (button.height() - h) / 2, w, h);
            titleArea->setRight(place.left() - 1);
        } else {
            // Without a caption, a right-aligned image is centred across the button but placed at
            // the top edge.
            place = QRect((button.width() - w) / 2, 0, w, h);
        }
        break;
    default:
        // ALIGN_OVER, like any other value, puts the image at the top-left corner and leaves the
        // caption area whole.
        place = QRect(0, 0, w, h);
        break;
    }
    // Only a non-checkable button that is held down shifts its image, by m_pressedShift.
    if (isDown() && !isCheckable()) {
        place.translate(m_pressedShift);
    }
    return place;
}

void CImageButton::PaintBackground(QPainter& painter) {
    QRect area = rect();
    // The cache keeps the parent's pixels as they were when captured; it is refilled only after
    // SetTransparentBackground or a palette change clears it.
    if (m_bTransparent && parentWidget() != nullptr) {
        if (m_backgroundCache.isNull()) {
            // The parent's own pixels under the button, without its other children.
            m_backgroundCache = QPixmap(size());
            m_backgroundCache.fill(Qt::transparent);
            // geometry() is in the parent's coordinates, so this region is exactly the part of the
            // parent that the button covers.
            parentWidget()->render(&m_backgroundCache, QPoint(), QRegion(geometry()),
                                   QWidget::DrawWindowBackground);
        }
        painter.drawPixmap(0, 0, m_backgroundCache);
        // A transparent button gets no face fill and no black focus frame from here.
        return;
    }
    // The black frame takes one pixel on each side, so the fill is inset to keep it visible.
    if (!m_bFlat && (hasFocus() || m_bDefault)) {
        painter.setPen(Qt::black);
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        area.adjust(1, 1, -1, -1);
    }
    std::size_t state = COLOUR_NORMAL;
    // Pressed counts as hover, so the hover colours also mean pressed; focus only matters while
    // the button is at rest.
    if (m_bHover || isDown()) {
        state = COLOUR_HOVER;
    } else if (hasFocus()) {
        state = COLOUR_FOCUSED;
    }
    painter.fillRect(area, m_crBackground[state]);
}

void CImageButton::PaintBorder(QPainter& painter) {
    const QRect r = rect().adjusted(0, 0, -1, -1);
    const QColor shadow = SystemColour(palette(), SysColour::BtnShadow);
    const QColor highlight = SystemColour(palette(), SysColour::BtnHighlight);
    auto frame = [&painter](const QColor& topLeft, const QColor& bottomRight, const QRect& box) {
        DrawFrame(painter, box, topLeft, bottomRight);
    };
    // A held flat button shows a sunken frame (shadow at top-left) if borders are on; a held
    // raised button gets a plain shadow outline.
    if (isDown()) {
        if (!m_bFlat) {
            painter.setPen(shadow);
            painter.drawRect(r);
        } else if (m_bDrawBorder) {
            frame(shadow, highlight, r);
        }
        return;
    }
    // At rest, a raised button gets two nested frames, light at the top-left and dark at the
    // bottom-right; a flat one is framed only while hovered.
    if (!m_bFlat) {
        frame(highlight, SystemColour(palette(), SysColour::DarkShadow), r);
        frame(SystemColour(palette(), SysColour::Light), shadow, r.adjusted(1, 1, -1, -1));
    } else if (m_bHover && m_bDrawBorder) {
        frame(highlight, shadow, r);
    }
}

void CImageButton::DrawIcon(QPainter& painter, QRect* titleArea) {
    // The away icon shows whenever one exists and the button is neither held nor hovered; a
    // non-flat button never hovers, so it shows the away icon at all times except while pressed.
    const bool away = !m_icons[1].isNull() && !isDown() && !m_bHover;
    const QIcon& icon = away ? m_icons[1] : m_icons[0];
    const QRect place = PlaceImage(m_iconSize, titleArea);
    icon.paint(&painter, place, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

void CImageButton::DrawBitmap(QPainter& painter, QRect* titleArea) {
    // A pressed bitmap switches to three-state mode, where each state picks its own slot; if the
    // hover slot is missing, nothing is drawn while hovering.
    const bool three = !m_bitmaps[2].IsNull();
    const QImage* image = nullptr;
    if (three) {
        image =
            isDown() ? &m_bitmaps[2].image : (m_bHover ? &m_bitmaps[0].image : &m_bitmaps[1].image);
    } else {
        // With no pressed bitmap, the normal bitmap shows at rest and the hover slot shows
        // otherwise, including while pressed.
        image = !m_bitmaps[1].IsNull() && !isDown() && !m_bHover ? &m_bitmaps[1].image
                                                                 : &m_bitmaps[0].image;
    }
    if (image->isNull()) {
        return;
    }
    if (!isEnabled() && m_bShowDisabledImage) {
        // The resting image in grey, faded into what is below: a button that cannot be used
        // now, rather than one held down (a filled face reads as pressed).
        QImage grey = image->convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < grey.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
            for (int x = 0; x < grey.width(); ++x) {
                // qGray weights the channels by luminance, and alpha is kept, so transparent parts
                // stay transparent.
                const int level = qGray(line[x]);
                line[x] = qRgba(level, level, level, qAlpha(line[x]));
            }
        }
        painter.save();
        painter.setOpacity(DISABLED_OPACITY);
        painter.drawImage(three ? QPoint(0, 0) : PlaceImage(grey.size(), titleArea).topLeft(),
                          grey);
        painter.restore();
        return;
    }
    if (three) {
        // Drawn over whatever is below, at the corner; the placement is not applied.
        painter.drawImage(0, 0, *image);
        return;
    }
    painter.drawImage(PlaceImage(image->size(), titleArea).topLeft(), *image);
}

void CImageButton::DrawCaption(QPainter& painter, const QRect& titleArea) {
    // The caption is drawn on one line at the bottom centre of whatever rectangle the images left
    // it.
    const int flags = Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine;
    if (!isEnabled()) {
        // Disabled text is embossed: a highlight copy one pixel down and right, then the shadow
        // copy drawn over it.
        painter.setPen(SystemColour(palette(), SysColour::BtnHighlight));
        painter.drawText(titleArea.translated(1, 1), flags, text());
        painter.setPen(SystemColour(palette(), SysColour::BtnShadow));
        painter.drawText(titleArea, flags, text());
        return;
    }
    std::size_t state = COLOUR_NORMAL;
    if (m_bHover || isDown()) {
        state = COLOUR_HOVER;
    } else if (hasFocus()) {
        state = COLOUR_FOCUSED;
    }
    painter.setPen(m_crText[state]);
    painter.drawText(titleArea, flags, text());
}

void CImageButton::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter painter(this);
    // A three-state bitmap button paints its whole face from its images, so the background and
    // border are skipped.
    if (m_bitmaps[2].IsNull()) {
        PaintBackground(painter);
        PaintBorder(painter);
    }
    // Each image step may shrink this rectangle before the caption is drawn in it.
    QRect titleArea = rect();
    if (!m_icons[0].isNull()) {
        DrawIcon(painter, &titleArea);
    }
    if (!m_bitmaps[0].IsNull() || !m_bitmaps[1].IsNull() || !m_bitmaps[2].IsNull()) {
        DrawBitmap(painter, &titleArea);
    }
    if (!text().isEmpty()) {
        DrawCaption(painter, titleArea);
    }
    if (m_bFlat && m_bFlatFocusRect && hasFocus()) {
        // Drawn here rather than by the style, which may leave it out until the user has
        // pressed Tab once.
        QPen pen(palette().color(QPalette::Highlight), 2, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    } else if (!m_bFlat && hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
