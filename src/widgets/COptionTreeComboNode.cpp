/*
 * Keeps an option's value in a QComboBox that lives on the tree's list viewport and stays hidden
 * except while the node is being edited; at other times DrawValue paints the value as text.
 * CreateCombo must run first, and every other method does nothing until it has. For a combo that
 * cannot be typed into, a value matching no choice is held in m_strUnlisted, and GetText answers
 * it while no entry is current. OnActivate records the text and index that RestoreValue later puts
 * back.
 */
#include "widgets/COptionTreeComboNode.h"

#include "widgets/COptionTreeCtrl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

COptionTreeComboNode::COptionTreeComboNode() : COptionTreeNode(KIND_COMBO) {}

COptionTreeComboNode::~COptionTreeComboNode() {
    delete m_pCombo;
}

int COptionTreeComboNode::CreateCombo(int style) {
    COptionTreeCtrl* tree = GetTree();
    // Answers 0 with no tree or when the combo already exists, so a second call keeps the first
    // combo.
    if (tree == nullptr || m_pCombo != nullptr) {
        return 0;
    }
    m_pCombo = new QComboBox(tree->GetListViewport());
    m_pCombo->setObjectName(QStringLiteral("optionCombo%1").arg(GetID()));
    // Only OT_COMBO_DROPDOWN can be typed into; every other style limits the value to the listed
    // choices or to an unlisted value set through SetText.
    m_pCombo->setEditable(style == OT_COMBO_DROPDOWN);
    // Text typed into an editable combo never becomes a new choice.
    m_pCombo->setInsertPolicy(QComboBox::NoInsert);
    // The value is what the user typed: no choice is completed into it behind their back.
    if (m_pCombo->isEditable()) {
        m_pCombo->setCompleter(nullptr);
    }
    m_pCombo->setFont(tree->NormalFont());
    // At least one entry is listed, even when the drop-down height is less than one row.
    m_pCombo->setMaxVisibleItems(std::max(1, DROP_DOWN_HEIGHT / ROW_HEIGHT));
    m_pCombo->setGeometry(GetValueRect());
    m_pCombo->hide();
    // Choosing an entry replaces a value that was none of them.
    QObject::connect(m_pCombo, &QComboBox::activated, m_pCombo,
                     [this](int) { m_strUnlisted.clear(); });
    tree->WatchEditor(this, m_pCombo);
    return 1;
}

void COptionTreeComboNode::SelectChoice(int index) {
    if (m_pCombo == nullptr) {
        return;
    }
    m_pCombo->setCurrentIndex(index);
    m_strUnlisted.clear();
}

QString COptionTreeComboNode::GetText() const {
    if (m_pCombo == nullptr) {
        return {};
    }
    // An editable combo answers its edit text even when no choice is current.
    if (!m_pCombo->isEditable() && m_pCombo->currentIndex() < 0) {
        return m_strUnlisted;
    }
    return m_pCombo->currentText();
}

void COptionTreeComboNode::SetText(const QString& text) {
    if (m_pCombo == nullptr) {
        return;
    }
    if (m_pCombo->isEditable()) {
        m_pCombo->setEditText(text);
        return;
    }
    // MatchFixedString compares whole strings, ignoring case: with the choices Low and High,
    // SetText("medium") leaves no entry current, and GetText then answers medium.
    const int index = m_pCombo->findText(text, Qt::MatchFixedString);
    m_pCombo->setCurrentIndex(index);
    m_strUnlisted = index < 0 ? text : QString();
}

void COptionTreeComboNode::RestoreValue() {
    if (m_pCombo == nullptr) {
        return;
    }
    // The index is restored first because changing it replaces an editable combo's edit text,
    // which is then set again.
    m_pCombo->setCurrentIndex(m_nIndexBeforeEdit);
    if (m_pCombo->isEditable()) {
        m_pCombo->setEditText(m_strBeforeEdit);
    } else if (m_nIndexBeforeEdit < 0) {
        m_strUnlisted = m_strBeforeEdit;
    }
}

void COptionTreeComboNode::DrawValue(QPainter* painter, const QRect& valueRect) {
    if (m_pCombo == nullptr) {
        return;
    }
    painter->setFont(GetTree()->NormalFont());
    painter->setPen(ValueTextColour());
    painter->drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, GetText());
}

void COptionTreeComboNode::OnActivate() {
    if (m_pCombo == nullptr) {
        return;
    }
    // Taken before the combo is shown, so RestoreValue brings back exactly what was there.
    m_strBeforeEdit = GetText();
    m_nIndexBeforeEdit = m_pCombo->currentIndex();
    m_pCombo->setGeometry(GetValueRect());
    m_pCombo->show();
    m_pCombo->raise();
    m_pCombo->setFocus(Qt::OtherFocusReason);
    if (m_pCombo->isEditable()) {
        m_pCombo->lineEdit()->selectAll();
    }
}

void COptionTreeComboNode::OnListResized() {
    if (m_pCombo != nullptr) {
        m_pCombo->setGeometry(GetValueRect());
        // A resize of the list hides the combo, so the edit no longer shows.
        m_pCombo->hide();
    }
}

void COptionTreeComboNode::OnMove() {
    if (m_pCombo != nullptr) {
        m_pCombo->setGeometry(GetValueRect());
    }
}

void COptionTreeComboNode::OnRemove() {
    delete m_pCombo;
}

void COptionTreeComboNode::OnDeselect() {
    if (m_pCombo != nullptr) {
        m_pCombo->hide();
    }
}
