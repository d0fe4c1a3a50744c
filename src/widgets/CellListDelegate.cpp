/*
 * Paints each cell of a CCellListCtrl from the CellData that ReadCell gives for its index, as a
 * progress bar, a check box with optional text, or elided text. paint settles colours first (cell
 * colours, then grey for a disabled row, then selection), clips to the cell, hands them to the
 * chosen Draw routine, and lays grid lines last over the right and bottom edges.
 */
#include "widgets/CellListDelegate.h"

#include "widgets/CCellListCtrl.h"
#include "widgets/CellRoles.h"
#include "widgets/EdgeDrawing.h"
#include "widgets/SystemColour.h"

#include <QPainter>

#include <algorithm>

namespace {

// Seven one-pixel strokes, each three pixels tall: down two steps, then up four.
void drawCheckMark(QPainter* painter, const QRect& box, const QColor& colour) {
    // The +2 lowers y0 so the strokes' span, y0-2 to y0+4, is the seven rows that get centred in
    // the box.
    const int x0 = box.left() + (box.width() - 7) / 2;
    const int y0 = box.top() + (box.height() - 7) / 2 + 2;
    painter->setPen(colour);
    for (int i = 0; i < 7; ++i) {
        const int y = i < 3 ? y0 + i : y0 + 4 - i;
        painter->drawLine(x0 + i, y, x0 + i, y + 2);
    }
}

} // namespace

CellListDelegate::CellListDelegate(CCellListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

int CellListDelegate::ProgressBarWidth(int left, int right, int percent) {
    // The trough between the frame's inner edges is right - left - 2 wide; left 11, right 108 at
    // 50 % gives 95 * 50 / 100 = 47, and integer division rounds down.
    return (right - left - 2) * percent / 100;
}

QSize CellListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The row height follows the font alone: line height plus 5.
    size.setHeight(option.fontMetrics.height() + 5);
    return size;
}

void CellListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    if (!index.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const CellData cell = ReadCell(index);
    const CellData* data = &cell;
    const QPalette& palette = m_list->palette();
    const bool rowEnabled = data->bEnabled;
    QColor text =
        data->crText.isValid() ? data->crText : SystemColour(palette, SysColour::WindowText);
    QColor background = data->crBackground.isValid() ? data->crBackground
                                                     : SystemColour(palette, SysColour::Window);
    // Grey replaces even an explicit cell colour on a disabled row, but selection colours below
    // still override it.
    if (!rowEnabled) {
        text = SystemColour(palette, SysColour::GrayText);
    }
    // The selection colours reach text and check-box cells, never a progress bar.
    const bool selected = m_list->selectionModel() != nullptr &&
                          m_list->selectionModel()->isRowSelected(index.row(), QModelIndex());
    // Without full-row selection only column 0 shows the selection. An unfocused list shows it
    // only with ShowSelectionAlways, as button face with normal text; otherwise a selected row
    // looks unselected.
    if (!data->bShowProgress && selected && (m_list->FullRowSelect() || index.column() == 0)) {
        if (m_list->hasFocus()) {
            background = SystemColour(palette, SysColour::Highlight);
            text = SystemColour(palette, SysColour::HighlightText);
        } else if (m_list->ShowSelectionAlways()) {
            background = SystemColour(palette, SysColour::BtnFace);
            text = SystemColour(palette, SysColour::WindowText);
        }
    }

    painter->save();
    painter->setClipRect(option.rect);
    QFont font = m_list->font();
    font.setBold(data->bBold);
    painter->setFont(font);
    // A progress bar wins over a check box, and only states 0 and 1 draw a box; -1 or any other
    // value falls through to text.
    if (data->bShowProgress) {
        DrawProgress(painter, option.rect, *data, text, background);
    } else if (data->nCheckedState == 0 || data->nCheckedState == 1) {
        DrawCheckBox(painter, option.rect, *data, text, background, rowEnabled);
    } else {
        // Models answer the alignment as Qt::Alignment or as a plain number.
        const QVariant answer = index.data(Qt::TextAlignmentRole);
        const Qt::Alignment alignment = answer.metaType() == QMetaType::fromType<Qt::Alignment>()
                                            ? answer.value<Qt::Alignment>()
                                            : Qt::Alignment(answer.toInt());
        // Only the horizontal bits are passed on; the text is always centred vertically.
        DrawText(painter, option.rect, *data, text, background,
                 alignment & Qt::AlignHorizontal_Mask);
    }
    // The progress trough leaves these edges free, so grid lines never cross a bar.
    if (m_list->GridLines()) {
        painter->setPen(SystemColour(palette, SysColour::BtnFace));
        const QRect& cell = option.rect;
        painter->drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
        painter->drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
    }
    painter->restore();
}

void CellListDelegate::DrawText(QPainter* painter, const QRect& cell, const CellData& data,
                                const QColor& text, const QColor& background,
                                Qt::Alignment alignment) const {
    painter->fillRect(cell, background);
    const QRect area = cell.adjusted(6, 0, -6, 0);
    painter->setPen(text);
    const QString shown =
        painter->fontMetrics().elidedText(data.strText, Qt::ElideRight, area.width());
    painter->drawText(area, static_cast<int>(alignment | Qt::AlignVCenter | Qt::TextSingleLine),
                      shown);
}

void CellListDelegate::DrawCheckBox(QPainter* painter, const QRect& cell, const CellData& data,
                                    const QColor& text, const QColor& background,
                                    bool rowEnabled) const {
    painter->fillRect(cell, background);
    const QPalette& palette = m_list->palette();
    // The box is square and one pixel shorter than the row; a 20-pixel row gives a 19-pixel box at
    // the cell's top, centred when there is no text, otherwise 9 pixels in with text 4 pixels
    // after it.
    const int side = cell.height() - 1;
    const int left =
        data.strText.isEmpty() ? cell.left() + (cell.width() - side) / 2 : cell.left() + 9;
    const QRect box(left, cell.top() + (cell.height() - side) / 2, side, side);
    painter->fillRect(box, SystemColour(palette, SysColour::Window));
    DrawSunkenEdge(*painter, box, palette);
    if (data.nCheckedState == 1) {
        // The tick colour follows only the row's enabled flag, never the selection colours.
        drawCheckMark(painter, box.adjusted(2, 2, -2, -2),
                      rowEnabled ? QColor(Qt::black) : SystemColour(palette, SysColour::GrayText));
    }
    if (!data.strText.isEmpty()) {
        const QRect area(box.right() + 1 + 4, cell.top(), cell.right() - box.right() - 4,
                         cell.height());
        painter->setPen(text);
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          data.strText);
    }
}

void CellListDelegate::DrawProgress(QPainter* painter, const QRect& cell, const CellData& data,
                                    const QColor& text, const QColor& background) const {
    const QPalette& palette = m_list->palette();
    // Right and bottom are exclusive here, as the arithmetic of the bar counts them.
    const int left = cell.left() + 1;
    const int top = cell.top();
    const int right = cell.left() + cell.width() - 2;
    const int bottom = cell.top() + cell.height() - 1;
    // A cell narrower than 6 or shorter than 4 pixels draws nothing, not even its background.
    if (right - left < 3 || bottom - top < 3) {
        return;
    }
    const QRect frame(left, top, right - left, bottom - top);
    painter->setPen(SystemColour(palette, SysColour::BtnShadow));
    painter->drawRect(frame.adjusted(0, 0, -1, -1));
    const QRect inside = frame.adjusted(1, 1, -1, -1);
    painter->fillRect(inside, QColor(0xE0, 0xE0, 0xE0));
    painter->setPen(Qt::black);
    painter->drawLine(inside.left(), inside.top(), inside.right(), inside.top());
    painter->drawLine(inside.left(), inside.top(), inside.left(), inside.bottom());

    // At 0 % only the empty trough is drawn, with no label.
    const int percent = std::clamp(data.nProgressPercent, 0, 100);
    if (percent <= 0) {
        return;
    }
    const int width = ProgressBarWidth(left, right, percent);
    // The bar stays inside the frame even at 100 %.
    const QRect bar = QRect(left + 2, top + 2, width, bottom - top - 2).intersected(inside);
    painter->fillRect(bar, SystemColour(palette, SysColour::Highlight));
    if (!data.bShowProgressText) {
        return;
    }
    const QString label =
        data.strProgressText.isEmpty() ? QString::asprintf("%d%%", percent) : data.strProgressText;
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    // The label is drawn twice over the frame: clipped to the bar in the background colour, then
    // clipped to the rest in the text colour, so its colour switches exactly at the bar's end.
    painter->save();
    painter->setClipRect(bar, Qt::IntersectClip);
    painter->setPen(background);
    painter->drawText(frame, flags, label);
    painter->restore();
    painter->save();
    painter->setClipRegion(QRegion(frame).subtracted(QRegion(bar)), Qt::IntersectClip);
    painter->setPen(text);
    painter->drawText(frame, flags, label);
    painter->restore();
}
