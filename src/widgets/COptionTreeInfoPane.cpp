/*
 * Paints the selected row's label in bold, with the row's note below it when there is one and its
 * info text otherwise. Without a selection, fixed default texts appear only under
 * OT_OPTIONS_DEFINFOTEXTNOSEL; otherwise the pane is empty, which lets the tree hide it.
 */
#include "widgets/COptionTreeInfoPane.h"

#include "widgets/COptionTreeCtrl.h"
#include "widgets/EdgeDrawing.h"
#include "widgets/SystemColour.h"

#include <QPainter>

COptionTreeInfoPane::COptionTreeInfoPane(COptionTreeCtrl* tree) : QWidget(tree), m_pTree(tree) {
    setObjectName(QStringLiteral("optionInfoPane"));
}

QString COptionTreeInfoPane::Title() const {
    if (const COptionTreeNode* node = m_pTree->GetSelectedItem()) {
        return node->GetLabel();
    }
    if ((m_pTree->GetOptions() & COptionTreeCtrl::OT_OPTIONS_DEFINFOTEXTNOSEL) != 0) {
        return QStringLiteral("No Item Selected");
    }
    return {};
}

QString COptionTreeInfoPane::Text() const {
    if (const COptionTreeNode* node = m_pTree->GetSelectedItem()) {
        // The note comes first, so a reason from CheckValue replaces the description until a later
        // check or a selection change clears it.
        return node->GetNote().isEmpty() ? node->GetInfo() : node->GetNote();
    }
    if ((m_pTree->GetOptions() & COptionTreeCtrl::OT_OPTIONS_DEFINFOTEXTNOSEL) != 0) {
        return QStringLiteral("Select an item to see its description.");
    }
    return {};
}

void COptionTreeInfoPane::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, QColor(226, 230, 231));
    const QPalette& pal = palette();
    DrawSunkenEdge(painter, area.adjusted(0, 0, -1, -1), pal);

    const QRect text = area.adjusted(4, 4, -4, -4);
    const QColor colour = m_pTree->isEnabled() ? SystemColour(pal, SysColour::BtnText)
                                               : SystemColour(pal, SysColour::GrayText);
    painter.setPen(colour);
    painter.setFont(m_pTree->BoldFont());
    // The title takes one bold line; the body wraps in the rest of the area, 4 pixels in from each
    // edge.
    const int titleHeight = painter.fontMetrics().height();
    painter.drawText(QRect(text.left(), text.top(), text.width(), titleHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Title());
    painter.setFont(m_pTree->NormalFont());
    painter.drawText(text.adjusted(0, titleHeight, 0, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Text());
}
