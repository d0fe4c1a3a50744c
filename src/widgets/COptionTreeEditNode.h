#pragma once

// Usage: a row whose value is typed in a one-line edit box.
//   auto* row = new COptionTreeEditNode;
//   tree->AddItem(row, category);
//   row->SetLabel("Bit Rate");
//   if (row->CreateEdit(0)) row->SetText("1200");
// The box shows over the value column while the row is being edited (a click on the value,
// Enter or Tab); Enter or moving the focus elsewhere in the tree commits, Esc puts the text
// back as it was and commits that.

#include "widgets/COptionTreeNode.h"

#include <QPointer>

#include <QLineEdit>

class COptionTreeEditNode : public COptionTreeNode {
public:
    static constexpr quint32 OT_EDIT_NUMERICAL = 0x200;
    static constexpr quint32 OT_EDIT_PASSWORD = 0x400;
    static constexpr quint32 OT_EDIT_MULTILINE = 0x40000;

    COptionTreeEditNode();
    ~COptionTreeEditNode() override;

    // 1 when made; 0 when the row is not in a tree yet or already has its box.
    int CreateEdit(quint32 options);
    QLineEdit* GetEdit() const { return m_pEdit; }

    QString GetText() const override;
    void SetText(const QString& text) override;
    void RestoreValue() override;

    void DrawValue(QPainter* painter, const QRect& valueRect) override;
    void OnActivate() override;
    void OnListResized() override;
    void OnMove() override;
    void OnCommit() override;
    void OnRemove() override;
    void OnDeselect() override;

private:
    QPointer<QLineEdit> m_pEdit;
    quint32 m_nOptions = 0;
    QString m_strBeforeEdit;
};
