/*
 * Supplies the base row: each hook does nothing, so a plain row shows only its label, while
 * BeginEdit and EndEdit keep the active and committed flags and hand a finished edit to the owning
 * tree.
 */
#include "widgets/COptionTreeNode.h"

#include "widgets/COptionTreeCtrl.h"
#include "widgets/SystemColour.h"

COptionTreeNode::COptionTreeNode() : COptionTreeNode(KIND_PLAIN) {}

COptionTreeNode::COptionTreeNode(int kind) : m_nKind(kind) {}

COptionTreeNode::~COptionTreeNode() = default;

void COptionTreeNode::DrawValue(QPainter* painter, const QRect& valueRect) {
    (void)painter;
    (void)valueRect;
}

void COptionTreeNode::OnActivate() {}
void COptionTreeNode::OnListResized() {}
void COptionTreeNode::OnMove() {}
void COptionTreeNode::OnCommit() {}
void COptionTreeNode::OnRemove() {}
void COptionTreeNode::OnDeselect() {}
void COptionTreeNode::OnSelect() {}

void COptionTreeNode::OnExpand(bool expand) {
    (void)expand;
}

bool COptionTreeNode::IsCategory() const {
    return m_pTree != nullptr && m_pParent == m_pTree->GetRoot();
}

void COptionTreeNode::BeginEdit() {
    m_bCommitted = false;
    m_bActive = true;
    OnActivate();
}

void COptionTreeNode::EndEdit() {
    m_bActive = false;
    // The committed flag turns a second EndEdit into a no-op until BeginEdit clears it; the tree
    // checks the value before OnCommit and is notified and repositions rows only afterwards.
    if (m_bCommitted) {
        return;
    }
    m_bCommitted = true;
    if (m_pTree != nullptr) {
        m_pTree->CheckValue(this);
    }
    OnCommit();
    if (m_pTree != nullptr) {
        m_pTree->NotifyItemChanged(this);
        m_pTree->RepositionItems(this);
    }
}

// Read-only or a disabled tree beats a colour set on the row; a row not yet in a tree falls back
// to fixed grey and black.
QColor COptionTreeNode::ValueTextColour() const {
    const bool treeEnabled = m_pTree == nullptr || m_pTree->isEnabled();
    if (m_bReadOnly || !treeEnabled) {
        return m_pTree != nullptr ? SystemColour(m_pTree->palette(), SysColour::GrayText)
                                  : QColor(Qt::gray);
    }
    if (m_crValueText.isValid()) {
        return m_crValueText;
    }
    return m_pTree != nullptr ? SystemColour(m_pTree->palette(), SysColour::BtnText)
                              : QColor(Qt::black);
}
