#pragma once

// Usage: a row whose value is chosen from a list.
//   auto* row = new COptionTreeComboNode;
//   tree->AddItem(row, category);
//   row->SetLabel("Audio Channels");
//   if (row->CreateCombo(COptionTreeComboNode::OT_COMBO_DROPDOWNLIST)) {
//       row->GetCombo()->addItems({"1 (Mono)", "2 (Stereo)"});
//       row->SelectChoice(1);
//   }
// OT_COMBO_DROPDOWN also takes typed text. GetText() answers the chosen entry or the typed
// text; a list-only row given a text that is none of its entries keeps that text as its value.

#include "widgets/COptionTreeNode.h"

#include <QPointer>

#include <QComboBox>

class COptionTreeComboNode : public COptionTreeNode {
public:
    enum Style { OT_COMBO_DROPDOWN = 1, OT_COMBO_DROPDOWNLIST = 2 };
    static constexpr int DROP_DOWN_HEIGHT = 100;

    COptionTreeComboNode();
    ~COptionTreeComboNode() override;

    // 1 when made; 0 when the row is not in a tree yet or already has its combo.
    int CreateCombo(int style);
    QComboBox* GetCombo() const { return m_pCombo; }
    // Selects the entry at index (-1: none).
    void SelectChoice(int index);

    QString GetText() const override;
    void SetText(const QString& text) override;
    void RestoreValue() override;

    void DrawValue(QPainter* painter, const QRect& valueRect) override;
    void OnActivate() override;
    void OnListResized() override;
    void OnMove() override;
    void OnRemove() override;
    void OnDeselect() override;

private:
    QPointer<QComboBox> m_pCombo;
    QString m_strUnlisted; // a list-only row's value that is none of its entries
    QString m_strBeforeEdit;
    int m_nIndexBeforeEdit = -1;
};
