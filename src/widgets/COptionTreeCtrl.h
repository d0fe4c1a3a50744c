#pragma once

// Usage: a property tree of labelled values under categories, with a pane below that
// describes the selected row.
//   auto* tree = new COptionTreeCtrl(parent);
//   tree->Create(rect, parent, COptionTreeCtrl::OT_OPTIONS_SHOWINFOWINDOW, 10000001);
//   tree->SetNotifyTarget(true, parent);                 // emit the signals below
//   COptionTreeNode* video = tree->AddItem(new COptionTreeNode, nullptr);
//   auto* rate = static_cast<COptionTreeEditNode*>(tree->AddItem(new COptionTreeEditNode, video));
//   rate->CreateEdit(0); rate->SetText("1200");
//   tree->ExpandAll();
//   tree->ForEachItem([](COptionTreeCtrl*, COptionTreeNode* n, std::intptr_t) { ...; return 1; },
//   0);
// The tree owns its nodes. Rows are 18 pixels high; the divider between labels and values
// can be dragged (never left of 41) and fits the labels on a double click. The keyboard moves
// the selection (Up, Down, Home, End), folds categories (Left, Right) and opens the value's
// control (Enter, Tab). Signals with a bool* may set it to cancel what is about to happen.

#include "widgets/COptionTreeNode.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class COptionTreeListWnd;
class COptionTreeInfoPane;

class COptionTreeCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr quint32 OT_OPTIONS_SHOWINFOWINDOW = 0x1;
    static constexpr quint32 OT_OPTIONS_NOTIFY = 0x2;
    static constexpr quint32 OT_OPTIONS_DEFINFOTEXTNOSEL = 0x4;
    static constexpr quint32 OT_OPTIONS_KEPT = 0x8;
    static constexpr quint32 OT_OPTIONS_SHADECATEGORYROWS = 0x10;

    // Where a point of the list lies.
    static constexpr int OT_HIT_LABEL = 2024;
    static constexpr int OT_HIT_COLUMN = 2025;
    static constexpr int OT_HIT_EXPAND = 2026;
    static constexpr int OT_HIT_ATTRIBUTE = 2027;
    static constexpr int OT_HIT_CLIENT = 2028;

    static constexpr int DEFAULT_DIVIDER = 100;
    static constexpr int MIN_DRAG_DIVIDER = 41;

    using ItemCallback = std::function<int(COptionTreeCtrl*, COptionTreeNode*, std::intptr_t)>;
    // Answers why a value does not fit its row, or an empty text when it does.
    using ValueCheck = std::function<QString(const COptionTreeNode*, const QString&)>;

    explicit COptionTreeCtrl(QWidget* parent = nullptr);
    ~COptionTreeCtrl() override;

    // Places the tree on parent over rect with the option bits; 1 when done.
    int Create(const QRect& rect, QWidget* parent, quint32 options, int id);
    void SetNotifyTarget(bool on, QObject* target);
    void RemoveAllItems();
    // Appends node as the last child of parent (the root for null); null for a null node.
    COptionTreeNode* AddItem(COptionTreeNode* node, COptionTreeNode* parent);
    COptionTreeNode* GetRoot() { return &m_root; }
    const COptionTreeNode* GetRoot() const { return &m_root; }
    // Depth first, parents before children; a callback answer of 0 skips that node's children
    // and makes the answer 0.
    int ForEachItem(const ItemCallback& callback, std::intptr_t userValue);
    void RepositionItems(COptionTreeNode* node);
    void ExpandAll();
    void SetDividerPos(int x);
    // Every value that ends its editing passes check first; a refused value is put back as it
    // was and the reason becomes the row's note.
    void SetValueCheck(ValueCheck check) { m_valueCheck = std::move(check); }
    // Whether text fits node (always so without a check).
    QString ValueProblem(const COptionTreeNode* node, const QString& text) const;
    int GetDividerPos() const { return m_nDividerPos; }

    quint32 GetOptions() const { return m_nOptions; }
    void SetOptions(quint32 options);
    int GetID() const { return m_nId; }
    COptionTreeNode* GetSelectedItem() const { return m_pSelected; }
    // Selects a row as the keyboard does (null: none) and scrolls it into view.
    void SelectItem(COptionTreeNode* node);
    // The code of a point in list coordinates, and the row there.
    int HitTest(const QPoint& point, COptionTreeNode** node) const;
    // The rows shown, top to bottom, as the last layout placed them.
    std::vector<COptionTreeNode*> ShownRows() const;
    int RowTop(const COptionTreeNode* node) const; // -1 when the row is not shown
    void EnsureVisible(COptionTreeNode* node);

    COptionTreeListWnd* GetListWnd() const { return m_pList; }
    QWidget* GetListViewport() const;
    COptionTreeInfoPane* GetInfoPane() const { return m_pInfo; }
    // Shows what the information pane says now; the pane takes room only while it has
    // something to say.
    void UpdateInfoPane();
    QSize sizeHint() const override { return {260, 320}; }
    // The normal and bold fonts all rows are drawn in: the application's font.
    QFont NormalFont() const;
    QFont BoldFont() const;

    // Used by the rows and the list window.
    void NotifyItemChanged(COptionTreeNode* node);
    void CheckValue(COptionTreeNode* node);
    void WatchEditor(COptionTreeNode* node, QWidget* editor);
    void ClickRow(COptionTreeNode* node, int hit);
    void ToggleExpand(COptionTreeNode* node);
    void Layout();

signals:
    // Emitted only while notifications are on (SetNotifyTarget). The old message codes:
    // -1101 itemAdded, -1102 itemRemoved, -1105 itemChanged, -1107 selectionChanged,
    // -1108 expanding, -1109 dividerDragging, -1110 activating.
    void itemAdded(COptionTreeNode* node);
    void itemRemoved(COptionTreeNode* node);
    void itemChanged(COptionTreeNode* node);
    void selectionChanged(COptionTreeNode* node);
    void expanding(COptionTreeNode* node, bool* cancel);
    void dividerDragging(bool* cancel);
    void activating(COptionTreeNode* node, bool* cancel);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class COptionTreeListWnd;

    bool Notifying() const;
    bool AskExpanding(COptionTreeNode* node);
    void RemoveNode(COptionTreeNode* node);
    void DeselectAll();
    // Selects node, telling about it when the selection changed.
    void ChangeSelection(COptionTreeNode* node);
    void OnFocusChanged(QWidget* old, QWidget* now);
    COptionTreeNode* EditorOwner(QObject* widget) const;
    void LayoutChildren();
    int TotalHeight() const;

    quint32 m_nOptions = 0;
    COptionTreeInfoPane* m_pInfo;
    COptionTreeNode m_root;
    COptionTreeNode* m_pSelected = nullptr;
    int m_nDividerPos = DEFAULT_DIVIDER;
    COptionTreeListWnd* m_pList;
    int m_nNodeCounter = 0;
    QPointer<QObject> m_pNotifyTarget;
    int m_nId = 0;
    std::vector<std::pair<QPointer<QWidget>, COptionTreeNode*>> m_editors;
    ValueCheck m_valueCheck;
};
