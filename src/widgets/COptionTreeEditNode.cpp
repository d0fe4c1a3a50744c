/*
 * Gives a row a one-line edit box on the list's viewport that is shown only while the row is
 * edited; at other times DrawValue paints the text itself. OnActivate saves the text so that
 * RestoreValue can put it back, and the tree's layout hooks (OnMove, OnListResized) keep the box
 * over the value rectangle.
 */
#include "widgets/COptionTreeEditNode.h"

#include "widgets/COptionTreeCtrl.h"

#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

COptionTreeEditNode::COptionTreeEditNode() : COptionTreeNode(KIND_EDIT) {}

COptionTreeEditNode::~COptionTreeEditNode() {
    delete m_pEdit;
}

int COptionTreeEditNode::CreateEdit(quint32 options) {
    COptionTreeCtrl* tree = GetTree();
    // The row must be in a tree, because the box belongs to that tree's viewport and is registered
    // with WatchEditor.
    if (tree == nullptr || m_pEdit != nullptr) {
        return 0;
    }
    m_nOptions = options;
    m_pEdit = new QLineEdit(tree->GetListViewport());
    m_pEdit->setObjectName(QStringLiteral("optionEdit%1").arg(GetID()));
    m_pEdit->setFont(tree->NormalFont());
    m_pEdit->setFrame(false);
    if ((options & OT_EDIT_PASSWORD) != 0) {
        m_pEdit->setEchoMode(QLineEdit::Password);
    }
    if ((options & OT_EDIT_NUMERICAL) != 0) {
        m_pEdit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pEdit));
    }
    if ((options & OT_EDIT_MULTILINE) != 0) {
        // The option changes only the row height, to 75 pixels.
        m_nRowHeight = 75;
    }
    m_pEdit->setGeometry(GetValueRect());
    m_pEdit->setCursorPosition(0);
    m_pEdit->hide();
    tree->WatchEditor(this, m_pEdit);
    return 1;
}

QString COptionTreeEditNode::GetText() const {
    return m_pEdit != nullptr ? m_pEdit->text() : QString();
}

void COptionTreeEditNode::SetText(const QString& text) {
    if (m_pEdit != nullptr) {
        m_pEdit->setText(text);
        m_pEdit->setCursorPosition(0);
    }
}

void COptionTreeEditNode::RestoreValue() {
    SetText(m_strBeforeEdit);
}

void COptionTreeEditNode::DrawValue(QPainter* painter, const QRect& valueRect) {
    if (m_pEdit == nullptr) {
        return;
    }
    // A focused box draws itself, so painting the text as well would show it twice.
    if (m_pEdit->hasFocus()) {
        return;
    }
    m_pEdit->setGeometry(valueRect);
    QString shown = m_pEdit->text();
    if ((m_nOptions & OT_EDIT_PASSWORD) != 0) {
        // One '*' per character: "abc" is shown as "***".
        shown = QString(shown.size(), QLatin1Char('*'));
    }
    painter->setFont(GetTree()->NormalFont());
    painter->setPen(ValueTextColour());
    painter->drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void COptionTreeEditNode::OnActivate() {
    if (m_pEdit == nullptr) {
        return;
    }
    m_strBeforeEdit = m_pEdit->text();
    m_pEdit->setGeometry(GetValueRect());
    // What is typed replaces the value, as in any property list; the cursor keys keep it.
    m_pEdit->selectAll();
    m_pEdit->show();
    m_pEdit->raise();
    m_pEdit->setFocus(Qt::OtherFocusReason);
}

void COptionTreeEditNode::OnListResized() {
    if (m_pEdit == nullptr) {
        return;
    }
    m_pEdit->setGeometry(GetValueRect());
    // After the divider moves the box follows, and it stays shown only while it is being typed in.
    if (!m_pEdit->hasFocus()) {
        m_pEdit->hide();
    }
}

void COptionTreeEditNode::OnMove() {
    if (m_pEdit != nullptr) {
        m_pEdit->setGeometry(GetValueRect());
    }
}

void COptionTreeEditNode::OnCommit() {
    if (m_pEdit != nullptr) {
        m_pEdit->hide();
    }
}

void COptionTreeEditNode::OnRemove() {
    delete m_pEdit;
}

void COptionTreeEditNode::OnDeselect() {
    if (m_pEdit != nullptr) {
        m_pEdit->hide();
    }
}
