/*
 * Draws a horizontal header whose titles may carry a drawn check box or one of several images
 * picked by the column's check state. States live in a per-column vector that a model's
 * Qt::CheckStateRole answer overrides, and CheckState is the one reader painting uses. paintEvent
 * paints the whole strip itself: paintSection for each visible title, then separators and a raised
 * outer frame. changeEvent swaps the fixed starting background for the palette's button face once
 * the application palette changes.
 */
#include "widgets/CXHeaderCtrl.h"

#include "widgets/SystemColour.h"

#include <QEvent>
#include <QPainter>

namespace {
constexpr int kImageSide = 16;
constexpr int kBoxSide = 13;
} // namespace

CXHeaderCtrl::CXHeaderCtrl(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_crBackground(230, 235, 242) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// A column outside the header reads as -1; a column never set reads as 0, meaning no box.
int CXHeaderCtrl::CheckState(int column) const {
    if (column < 0 || column >= count()) {
        return -1;
    }
    // A model that answers the title's check state decides it.
    if (model() != nullptr) {
        const QVariant state = model()->headerData(column, orientation(), Qt::CheckStateRole);
        if (state.isValid()) {
            // Qt::Checked maps to 2 and any other answer, partial included, to 1, so a
            // model-backed title always shows a box.
            return state.toInt() == Qt::Checked ? 2 : 1;
        }
    }
    return column < m_checkStates.size() ? m_checkStates[column] : 0;
}

void CXHeaderCtrl::SetCheckState(int column, int state) {
    if (column < 0 || column >= count() || state < 0 || state > 2) {
        return;
    }
    // The vector grows on demand with zeros; setting column 3 on an empty vector gives {0, 0, 0,
    // state}.
    if (m_checkStates.size() <= column) {
        m_checkStates.resize(column + 1, 0);
    }
    m_checkStates[column] = state;
    viewport()->update();
}

void CXHeaderCtrl::SetImageList(const QVector<QPixmap>& images) {
    m_images = images;
    viewport()->update();
}

QSize CXHeaderCtrl::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    // At least the font's line height plus 8 pixels, whatever the base class reports.
    size.setHeight(std::max(size.height(), fontMetrics().height() + 8));
    return size;
}

void CXHeaderCtrl::changeEvent(QEvent* event) {
    // After a colour scheme change the titles take the ordinary button face.
    if (event->type() == QEvent::ApplicationPaletteChange) {
        m_crBackground = SystemColour(palette(), SysColour::BtnFace);
    }
    QHeaderView::changeEvent(event);
}

void CXHeaderCtrl::paintEvent(QPaintEvent* event) {
    (void)event;
    // Qt paints widgets into a back buffer already, so the header reaches the screen in one step.
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), m_crBackground);
    const QPalette& pal = palette();
    int used = 0;
    // Walks visual positions so moved columns paint where they appear; sectionViewportPosition
    // already includes horizontal scrolling.
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        if (isSectionHidden(logical)) {
            continue;
        }
        const QRect rect(sectionViewportPosition(logical), 0, sectionSize(logical), height());
        // paintSection sets its own clip rectangle; save and restore keep that clip from cutting
        // off the separator and the later titles.
        painter.save();
        paintSection(&painter, rect, logical);
        painter.restore();
        // Separator: a shadow line with a highlight line beside it, inset from top and bottom.
        const int x = rect.right();
        painter.setPen(SystemColour(pal, SysColour::BtnShadow));
        painter.drawLine(x - 1, 2, x - 1, height() - 3);
        painter.setPen(SystemColour(pal, SysColour::BtnHighlight));
        painter.drawLine(x, 2, x, height() - 3);
        // used ends at the right edge of the rightmost visible title, so the frame spans the
        // titles and not the empty strip after them; with no visible title no frame is drawn.
        used = std::max(used, rect.right() + 1);
    }
    if (used > 0) {
        const int bottom = height() - 1;
        painter.setPen(SystemColour(pal, SysColour::BtnHighlight));
        painter.drawLine(0, 0, used - 1, 0);
        painter.drawLine(0, 0, 0, bottom);
        painter.setPen(SystemColour(pal, SysColour::BtnShadow));
        painter.drawLine(0, bottom, used - 1, bottom);
        painter.drawLine(used - 1, 0, used - 1, bottom);
    }
}

void CXHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->setClipRect(rect);
    int textLeft = rect.left() + 6;
    const int state = CheckState(logicalIndex);
    // With an image list a slot is reserved even at state 0, so every title's text shifts; without
    // one only states 1 and 2 get a box. For rect.left 100 the slot covers 104..119 and text
    // starts at 124 instead of 106.
    if (!m_images.isEmpty() || state > 0) {
        const QRect slot(rect.left() + 4, rect.top() + (rect.height() - kImageSide) / 2, kImageSide,
                         kImageSide);
        if (!m_images.isEmpty()) {
            // The state indexes the image list directly, so a list shorter than the state leaves
            // that slot blank but still spaced.
            if (state >= 0 && state < m_images.size()) {
                painter->drawPixmap(slot, m_images[state]);
            }
        } else {
            DrawBox(painter, slot, state);
        }
        textLeft = slot.right() + 1 + 4;
    }
    const QString title = model() != nullptr
                              ? model()->headerData(logicalIndex, orientation()).toString()
                              : QString();
    const QRect area(textLeft, rect.top(), rect.right() - 4 - textLeft, rect.height());
    painter->setPen(SystemColour(palette(), SysColour::BtnText));
    painter->setFont(font());
    const QString shown = painter->fontMetrics().elidedText(title, Qt::ElideRight, area.width());
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void CXHeaderCtrl::DrawBox(QPainter* painter, const QRect& slot, int state) const {
    const QRect box(slot.left() + (slot.width() - kBoxSide) / 2,
                    slot.top() + (slot.height() - kBoxSide) / 2, kBoxSide, kBoxSide);
    painter->fillRect(box, SystemColour(palette(), SysColour::Window));
    painter->setPen(SystemColour(palette(), SysColour::BtnShadow));
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    // The same seven-stroke tick as the list cells, started 3 pixels in and 5 down from the
    // 13-pixel box's corner.
    if (state == 2) {
        painter->setPen(Qt::black);
        const int x0 = box.left() + 3;
        const int y0 = box.top() + 5;
        for (int i = 0; i < 7; ++i) {
            const int y = i < 3 ? y0 + i : y0 + 4 - i;
            painter->drawLine(x0 + i, y, x0 + i, y + 2);
        }
    }
}
