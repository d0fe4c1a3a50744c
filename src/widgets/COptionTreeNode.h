#pragma once

// Usage: one row of a COptionTreeCtrl. Make it with new, hand it to the tree, and the tree
// owns it from then on:
//   auto* video = tree->AddItem(new COptionTreeNode, nullptr);   // a category
//   video->SetLabel("Video"); video->SetInfo("Video Options");
// Plain nodes are categories; COptionTreeEditNode and COptionTreeComboNode hold values.
// The virtual operations are the hooks a row kind fills in: the tree calls them when it
// paints, activates, moves, commits, removes, deselects, selects and expands a row.

#include <QColor>
#include <QRect>
#include <QString>

class COptionTreeCtrl;
class QPainter;

class COptionTreeNode {
public:
    enum Kind { KIND_PLAIN = 1, KIND_COMBO = 4, KIND_EDIT = 6 };
    static constexpr int ROW_HEIGHT = 18;

    COptionTreeNode();
    virtual ~COptionTreeNode();
    COptionTreeNode(const COptionTreeNode&) = delete;
    COptionTreeNode& operator=(const COptionTreeNode&) = delete;

    virtual void DrawValue(QPainter* painter, const QRect& valueRect);
    virtual void OnActivate();
    virtual void OnListResized();
    virtual void OnMove();
    virtual void OnCommit();
    virtual void OnRemove();
    virtual void OnDeselect();
    virtual void OnSelect();
    virtual void OnExpand(bool expand);
    // The value as the row's control holds it; empty for a plain row.
    virtual QString GetText() const { return {}; }
    virtual void SetText(const QString& text) { (void)text; }
    // Puts back the value the row had when editing began (Esc in its control).
    virtual void RestoreValue() {}

    void SetLabel(const QString& label) { m_strLabel = label; }
    const QString& GetLabel() const { return m_strLabel; }
    void SetInfo(const QString& info) { m_strInfo = info; }
    const QString& GetInfo() const { return m_strInfo; }
    // Shown in the information pane instead of the description while set, e.g. why a typed
    // value was refused. Cleared when another row is selected.
    void SetNote(const QString& note) { m_strNote = note; }
    const QString& GetNote() const { return m_strNote; }
    void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetData(void* data) { m_pData = data; }
    void* GetData() const { return m_pData; }
    int GetKind() const { return m_nKind; }
    int GetID() const { return m_nId; }

    void BeginEdit();
    void EndEdit();
    bool IsActive() const { return m_bActive; }
    bool IsCommitted() const { return m_bCommitted; }
    bool IsSelected() const { return m_bSelected; }
    bool IsExpanded() const { return m_bExpanded; }
    void SetExpanded(bool expanded) { m_bExpanded = expanded; }

    COptionTreeNode* GetParent() const { return m_pParent; }
    COptionTreeNode* GetNextSibling() const { return m_pNextSibling; }
    COptionTreeNode* GetFirstChild() const { return m_pFirstChild; }
    bool HasChildren() const { return m_pFirstChild != nullptr; }
    // A top-level row: its parent is the tree's root.
    bool IsCategory() const;
    COptionTreeCtrl* GetTree() const { return m_pTree; }

    int GetRowHeight() const { return m_nRowHeight; }
    QRect GetValueRect() const { return m_rcValue; }
    QRect GetLabelTextRect() const { return m_rcLabelText; }
    QRect GetExpandRect() const { return m_rcExpand; }

    // Colours; an invalid colour stands for the tree's palette role of the same use.
    QColor m_crValueBackground;
    QColor m_crValueText;
    QColor m_crCategoryBackground;
    QColor m_crLabelText;
    QColor m_crLabelBackground;

protected:
    explicit COptionTreeNode(int kind);
    // The colour of the value text: grey when the row is read-only or the tree disabled.
    QColor ValueTextColour() const;

    int m_nRowHeight = ROW_HEIGHT;

private:
    friend class COptionTreeCtrl;
    friend class COptionTreeListWnd;

    QString m_strLabel;
    QString m_strInfo;
    QString m_strNote;
    int m_nId = 0;
    COptionTreeNode* m_pParent = nullptr;
    COptionTreeNode* m_pNextSibling = nullptr;
    COptionTreeNode* m_pFirstChild = nullptr;
    QRect m_rcExpand;
    COptionTreeCtrl* m_pTree = nullptr;
    int m_nIndent = 0;
    int m_nTop = 0;
    QRect m_rcValue;
    bool m_bCommitted = false;
    QRect m_rcLabelText;
    bool m_bSelected = false;
    bool m_bExpanded = false;
    bool m_bActive = false;
    bool m_bReadOnly = false;
    int m_nKind = KIND_PLAIN;
    void* m_pData = nullptr;
};
