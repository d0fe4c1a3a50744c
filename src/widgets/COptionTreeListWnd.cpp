/*
 * Draws the tree's shown rows in a scroll area and turns mouse, wheel and key input into calls on
 * that tree. The scroll bar's value is the only scroll state: the tree reads it through
 * ScrollOffset in each layout, and every scroll runs RepositionItems so the rows' controls follow.
 * Painting uses the top, indent and value rectangle that the tree's Layout stored on each row, and
 * records each label's full extent for the double-click divider fit. A divider drag is tracked
 * here in m_bDragging and m_nDragX and applied only on release, through MoveDivider.
 */
#include "widgets/COptionTreeListWnd.h"

#include "widgets/COptionTreeCtrl.h"
#include "widgets/COptionTreeInfoPane.h"
#include "widgets/EdgeDrawing.h"
#include "widgets/SystemColour.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The label cut one character at a time from its end until it fits with "..." after it.
QString cutLabel(const QString& label, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(label) <= width) {
        return label;
    }
    QString cut = label;
    const QString dots = QStringLiteral("...");
    // When even "..." alone is too wide, the loop empties cut and the answer is just "...".
    while (!cut.isEmpty() && metrics.horizontalAdvance(cut + dots) > width) {
        cut.chop(1);
    }
    return cut + dots;
}

} // namespace

COptionTreeListWnd::COptionTreeListWnd(COptionTreeCtrl* tree)
    : QAbstractScrollArea(tree), m_pTree(tree) {
    setObjectName(QStringLiteral("optionList"));
    setFrameShape(QFrame::NoFrame);
    // A scroll bar that is always present keeps the viewport width, and so the divider and value
    // column, steady as rows are added or folded.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // One scroll step is one row.
    verticalScrollBar()->setSingleStep(COptionTreeNode::ROW_HEIGHT);
}

int COptionTreeListWnd::ScrollOffset() const {
    return verticalScrollBar()->value();
}

void COptionTreeListWnd::UpdateScrollRange(int totalHeight) {
    // The page is one pixel more than the viewport: 10 rows of 18 (180 pixels) in a 99-pixel
    // viewport give page 100 and maximum 80.
    const int page = viewport()->height() + 1;
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(page);
    bar->setSingleStep(COptionTreeNode::ROW_HEIGHT);
    bar->setRange(0, std::max(0, totalHeight - page));
}

void COptionTreeListWnd::scrollContentsBy(int dx, int dy) {
    (void)dx;
    (void)dy;
    // No pixels are moved; the tree lays out again from the new scroll value, moves the rows'
    // controls and repaints everything.
    m_pTree->RepositionItems(nullptr);
}

void COptionTreeListWnd::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    m_pTree->Layout();
}

void COptionTreeListWnd::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter painter(viewport());
    const QPalette& pal = m_pTree->palette();
    const QRect area = viewport()->rect();
    const QColor window = SystemColour(pal, SysColour::Window);
    // A 2-pixel border in button face surrounds the window-coloured area, which turns button face
    // too when the tree is disabled.
    painter.fillRect(area, SystemColour(pal, SysColour::BtnFace));
    painter.fillRect(area.adjusted(2, 2, -2, -2),
                     m_pTree->isEnabled() ? window : SystemColour(pal, SysColour::BtnFace));
    painter.fillRect(QRect(0, 0, GUTTER, area.height()), window);

    for (COptionTreeNode* node : m_pTree->ShownRows()) {
        // Rows lying wholly above or below the viewport are not painted.
        if (node->m_nTop + node->m_nRowHeight < 0 || node->m_nTop > area.height()) {
            continue;
        }
        PaintRow(painter, node, node->m_nIndent, node->m_nTop);
    }

    painter.setPen(QColor::fromRgb(GRID_COLOUR));
    painter.drawLine(GUTTER, 0, GUTTER, area.height() - 1);
    DrawSunkenEdge(painter, area.adjusted(0, 0, -1, -1), pal);

    if (m_bDragging) {
        // The divider's ghost: a 4-pixel bar that inverts what lies below it.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(QRect(m_nDragX - 2, 0, 4, area.height()),
                         QBrush(Qt::white, Qt::Dense4Pattern));
    }
}

void COptionTreeListWnd::PaintRow(QPainter& painter, COptionTreeNode* node, int indent, int top) {
    const QPalette& pal = m_pTree->palette();
    const int right = viewport()->width();
    const int divider = m_pTree->GetDividerPos();
    const int height = node->m_nRowHeight;
    const bool category = node->IsCategory();
    const bool enabled = m_pTree->isEnabled();
    const QColor window = SystemColour(pal, SysColour::Window);
    // A colour not given to the row is invalid, and the window colour stands in.
    auto colourOr = [](const QColor& colour, const QColor& fallback) {
        return colour.isValid() ? colour : fallback;
    };

    const int labelLeft = indent + GUTTER;
    // Category rows span the whole width with a bold label and no value; other rows stop their
    // label at the divider.
    const int labelRight = category ? right : divider;
    const QRect valueRect = node->m_rcValue;

    if (category) {
        if ((m_pTree->GetOptions() & COptionTreeCtrl::OT_OPTIONS_SHADECATEGORYROWS) != 0) {
            painter.fillRect(QRect(GUTTER, top, right - GUTTER, height),
                             colourOr(node->m_crCategoryBackground, window));
        } else if (enabled) {
            painter.fillRect(QRect(GUTTER, top, right - GUTTER, height), window);
        }
    } else {
        painter.fillRect(valueRect, colourOr(node->m_crValueBackground, window));
        painter.fillRect(QRect(labelLeft, top, labelRight - labelLeft, height),
                         colourOr(node->m_crLabelBackground, window));
    }

    if (node->HasChildren()) {
        const QRect box(4, top + 5, 9, 9);
        painter.setPen(SystemColour(pal, SysColour::BtnShadow));
        if (!category) {
            // A category's fold box stays on the row background; other rows get a window-coloured
            // box.
            painter.fillRect(box, window);
        }
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        // The horizontal stroke is always drawn; the vertical one turns it into a plus only while
        // the row is folded.
        painter.drawLine(box.left() + 2, box.top() + 4, box.right() - 2, box.top() + 4);
        if (!node->IsExpanded()) {
            painter.drawLine(box.left() + 4, box.top() + 2, box.left() + 4, box.bottom() - 2);
        }
    }

    // A blank label is not drawn, and its m_rcLabelText keeps whatever it held before.
    if (!node->GetLabel().trimmed().isEmpty()) {
        const QFont font = category ? m_pTree->BoldFont() : m_pTree->NormalFont();
        painter.setFont(font);
        const QFontMetrics metrics(font);
        const int textLeft = labelLeft + 5;
        const QString shown = cutLabel(node->GetLabel(), metrics, labelRight - textLeft);
        QColor colour = colourOr(node->m_crLabelText, SystemColour(pal, SysColour::BtnText));
        if (node->IsSelected()) {
            // The highlight runs from the gutter to 5 pixels past the divider, over the label
            // column only.
            painter.fillRect(QRect(GUTTER, top, labelRight + 5 - GUTTER, height),
                             SystemColour(pal, SysColour::Highlight));
            colour = SystemColour(pal, SysColour::BtnHighlight);
        }
        // Grey text for a disabled tree wins over the selection colour.
        if (!enabled) {
            colour = SystemColour(pal, SysColour::GrayText);
        }
        painter.setPen(colour);
        painter.drawText(QRect(textLeft, top, labelRight - textLeft, height),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        // The whole label's extent, so that fitting the divider can show a cut label again.
        node->m_rcLabelText =
            QRect(textLeft, top, metrics.horizontalAdvance(node->GetLabel()), height);
    }

    painter.setPen(QColor::fromRgb(GRID_COLOUR));
    // This bottom line is the pixel Layout left outside the value rectangle.
    painter.drawLine(GUTTER, top + height - 1, right - 1, top + height - 1);
    if (category) {
        painter.drawLine(GUTTER, top, right - 1, top);
    } else {
        painter.drawLine(divider, top, divider, top + height - 1);
        painter.save();
        // Clipping holds the row's DrawValue inside its value column.
        painter.setClipRect(valueRect);
        node->DrawValue(&painter, valueRect);
        painter.restore();
    }
}

void COptionTreeListWnd::UpdateCursor(const QPoint& point) {
    switch (m_pTree->HitTest(point, nullptr)) {
    case COptionTreeCtrl::OT_HIT_COLUMN:
        viewport()->setCursor(Qt::SplitHCursor);
        break;
    case COptionTreeCtrl::OT_HIT_EXPAND:
        viewport()->setCursor(Qt::PointingHandCursor);
        break;
    default:
        viewport()->setCursor(Qt::ArrowCursor);
        break;
    }
}

void COptionTreeListWnd::mousePressEvent(QMouseEvent* event) {
    if (!m_pTree->isEnabled() || event->button() != Qt::LeftButton) {
        return;
    }
    // Taking focus here moves it off any row's control first, so OnFocusChanged can end that row's
    // editing before the click acts.
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    COptionTreeNode* node = nullptr;
    const int hit = m_pTree->HitTest(point, &node);
    switch (hit) {
    case COptionTreeCtrl::OT_HIT_COLUMN: {
        bool cancel = false;
        if (m_pTree->Notifying()) {
            emit m_pTree->dividerDragging(&cancel);
        }
        if (!cancel) {
            m_bDragging = true;
            m_nDragX = point.x();
            viewport()->update();
        }
        break;
    }
    case COptionTreeCtrl::OT_HIT_EXPAND:
        m_pTree->ToggleExpand(node);
        break;
    case COptionTreeCtrl::OT_HIT_CLIENT:
        // A click below the last row clears the selection directly; this path emits
        // selectionChanged even when nothing was selected and leaves the old row's note as it was.
        m_pTree->DeselectAll();
        m_pTree->m_pSelected = nullptr;
        if (m_pTree->Notifying()) {
            emit m_pTree->selectionChanged(nullptr);
        }
        viewport()->update();
        m_pTree->UpdateInfoPane();
        break;
    default:
        m_pTree->ClickRow(node, hit);
        break;
    }
}

void COptionTreeListWnd::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // While dragging, only the ghost bar moves; the divider itself waits for the release.
    if (m_bDragging) {
        m_nDragX = point.x();
        viewport()->update();
        return;
    }
    if (m_pTree->isEnabled()) {
        UpdateCursor(point);
    }
}

void COptionTreeListWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_bDragging) {
        return;
    }
    m_bDragging = false;
    const int x = event->position().toPoint().x();
    // A release at 40 or less puts the divider at MIN_DRAG_DIVIDER; otherwise it stays 25 pixels
    // short of the right edge: in a 300-pixel viewport a release at 290 gives 275, and one at 30
    // gives 41.
    MoveDivider(x > 40 ? std::min(x, viewport()->width() - 25) : COptionTreeCtrl::MIN_DRAG_DIVIDER);
}

void COptionTreeListWnd::MoveDivider(int x) {
    // The value is set without SetDividerPos's limits; Layout then keeps it 16 pixels from each
    // edge while the list is visible.
    m_pTree->m_nDividerPos = x;
    m_pTree->Layout();
    m_pTree->ForEachItem(
        [](COptionTreeCtrl*, COptionTreeNode* node, std::intptr_t) {
            // Every row, shown or not, moves its control to the new value column.
            node->OnListResized();
            return 1;
        },
        0);
    viewport()->update();
}

void COptionTreeListWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!m_pTree->isEnabled() || event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint point = event->position().toPoint();
    COptionTreeNode* node = nullptr;
    const int hit = m_pTree->HitTest(point, &node);
    if (hit == COptionTreeCtrl::OT_HIT_COLUMN) {
        m_bDragging = false;
        // Fits the divider 5 pixels past the widest non-category label's full right edge, as last
        // painted, but no nearer than 25 pixels to the right: labels ending at 130 in a 300-pixel
        // viewport give 135.
        int widest = 0;
        for (const COptionTreeNode* row : m_pTree->ShownRows()) {
            if (!row->IsCategory() && !row->m_rcLabelText.isNull()) {
                widest = std::max(widest, row->m_rcLabelText.left() + row->m_rcLabelText.width());
            }
        }
        MoveDivider(std::min(widest + 5, viewport()->width() - 25));
        return;
    }
    // Away from the divider, only rows with children react to a double click.
    if (node == nullptr || !node->HasChildren()) {
        return;
    }
    // A double click on the value column of a normal row toggles without ClickRow, so it starts no
    // edit; elsewhere the row is selected before it folds or unfolds.
    if (!(hit == COptionTreeCtrl::OT_HIT_ATTRIBUTE && !node->IsCategory())) {
        m_pTree->ClickRow(node, hit);
    }
    m_pTree->ToggleExpand(node);
}

void COptionTreeListWnd::wheelEvent(QWheelEvent* event) {
    event->accept();
    // The event is always accepted so it does not reach the parents; nothing scrolls when all rows
    // fit.
    if (m_pTree->TotalHeight() <= viewport()->height() || event->angleDelta().y() == 0) {
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // Each wheel event scrolls one row, whatever the size of its delta.
    verticalScrollBar()->triggerAction(event->angleDelta().y() > 0
                                           ? QAbstractSlider::SliderSingleStepSub
                                           : QAbstractSlider::SliderSingleStepAdd);
}

bool COptionTreeListWnd::focusNextPrevChild(bool next) {
    (void)next;
    return false; // Tab and Shift+Tab move between rows
}

bool COptionTreeListWnd::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // QWidget's own event handling would spend Tab on moving focus, so these keys are sent to
        // keyPressEvent here first.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void COptionTreeListWnd::keyPressEvent(QKeyEvent* event) {
    if (!m_pTree->isEnabled()) {
        return;
    }
    const std::vector<COptionTreeNode*> rows = m_pTree->ShownRows();
    COptionTreeNode* selected = m_pTree->GetSelectedItem();
    const auto at = std::find(rows.begin(), rows.end(), selected);
    const int index = at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
    const int count = static_cast<int>(rows.size());
    // With no shown selection, Up and Left go to the last row and Down and Right to the first; at
    // either end the selection stays where it is.
    auto previous = [&]() -> COptionTreeNode* {
        if (index < 0) {
            return count > 0 ? rows.back() : nullptr;
        }
        return index > 0 ? rows[static_cast<std::size_t>(index - 1)] : selected;
    };
    auto next = [&]() -> COptionTreeNode* {
        if (index < 0) {
            return count > 0 ? rows.front() : nullptr;
        }
        return index + 1 < count ? rows[static_cast<std::size_t>(index) + 1] : selected;
    };
    auto editable = [](const COptionTreeNode* node) {
        return node != nullptr && !node->IsCategory() && !node->IsReadOnly();
    };

    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The selection moves only from a non-category row; Tab on a category row, or with nothing
        // selected, leaves it alone.
        if (selected != nullptr && !selected->IsCategory()) {
            m_pTree->SelectItem(event->key() == Qt::Key_Tab ? next() : previous());
        }
        // Whichever row is selected now opens its control when it is editable.
        if (editable(m_pTree->GetSelectedItem())) {
            m_pTree->GetSelectedItem()->BeginEdit();
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (editable(selected)) {
            selected->BeginEdit();
        }
        break;
    case Qt::Key_Home:
        if (count > 0) {
            m_pTree->SelectItem(rows.front());
        }
        break;
    case Qt::Key_End:
        if (count > 0) {
            m_pTree->SelectItem(rows.back());
        }
        break;
    case Qt::Key_Left:
        // Left folds an expanded row and Right unfolds a folded one; otherwise they move up and
        // down as the arrow keys do.
        if (selected != nullptr && selected->HasChildren() && selected->IsExpanded()) {
            m_pTree->ToggleExpand(selected);
        } else {
            m_pTree->SelectItem(previous());
        }
        break;
    case Qt::Key_Right:
        if (selected != nullptr && selected->HasChildren() && !selected->IsExpanded()) {
            m_pTree->ToggleExpand(selected);
        } else {
            m_pTree->SelectItem(next());
        }
        break;
    case Qt::Key_Up:
        m_pTree->SelectItem(previous());
        break;
    case Qt::Key_Down:
        m_pTree->SelectItem(next());
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        break;
    }
}
