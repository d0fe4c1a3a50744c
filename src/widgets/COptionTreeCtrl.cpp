/*
 * Keeps a tree of rows as first-child and next-sibling links under a root node it owns, and drives
 * a list window that draws and scrolls them, plus an information pane below the list. Layout walks
 * the shown rows (each row, and the children of expanded ones) and stores each row's top, indent,
 * value rectangle and fold box on the row; painting, hit testing and the rows' own controls then
 * read those values. Selection, folding and editing go through ChangeSelection, ToggleExpand and
 * ClickRow, which emit the signals only while Notifying holds. Editor widgets registered with
 * WatchEditor let the event filter and the application's focus signal end a row's editing on
 * Enter, Esc, or focus moving elsewhere inside the tree.
 */
#include "widgets/COptionTreeCtrl.h"

#include "widgets/COptionTreeInfoPane.h"
#include "widgets/COptionTreeListWnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

COptionTreeCtrl::COptionTreeCtrl(QWidget* parent)
    : QWidget(parent), m_pInfo(new COptionTreeInfoPane(this)),
      m_pList(new COptionTreeListWnd(this)) {
    m_root.m_pTree = this;
    // The root is the hidden parent of the top-level rows; it is never laid out or drawn itself.
    m_root.m_bExpanded = true;
    m_pInfo->hide();
    // Every focus move in the application reaches OnFocusChanged, which ends a row's editing when
    // focus leaves that row's control for another part of the tree.
    connect(qApp, &QApplication::focusChanged, this, &COptionTreeCtrl::OnFocusChanged);
    LayoutChildren();
}

COptionTreeCtrl::~COptionTreeCtrl() {
    // Signals would reach a half-destroyed tree; nobody hears about this last clearing.
    m_pNotifyTarget = nullptr;
    // Dropping the focus connection before deleting rows keeps focus moves caused by deleting
    // their controls from running OnFocusChanged on this half-destroyed tree.
    disconnect(qApp, nullptr, this, nullptr);
    // Removing the first child each time empties the root, because RemoveNode unlinks and deletes
    // the whole subtree.
    while (m_root.m_pFirstChild != nullptr) {
        RemoveNode(m_root.m_pFirstChild);
    }
}

int COptionTreeCtrl::Create(const QRect& rect, QWidget* parent, quint32 options, int id) {
    // A null parent keeps the current one; reparenting happens only for a different parent. Create
    // always answers 1.
    if (parent != nullptr && parentWidget() != parent) {
        setParent(parent);
    }
    m_nId = id;
    setGeometry(rect);
    SetOptions(options);
    show();
    return 1;
}

void COptionTreeCtrl::SetOptions(quint32 options) {
    m_nOptions = options;
    // Option bits can show or hide the information pane, so the children are placed again before
    // the rows.
    LayoutChildren();
    Layout();
}

void COptionTreeCtrl::SetNotifyTarget(bool on, QObject* target) {
    if (on) {
        m_nOptions |= OT_OPTIONS_NOTIFY;
    } else {
        m_nOptions &= ~OT_OPTIONS_NOTIFY;
    }
    // Notifying needs both the bit and a live target: turning the bit on with a null target still
    // emits nothing.
    m_pNotifyTarget = target;
    LayoutChildren();
    Layout();
}

bool COptionTreeCtrl::Notifying() const {
    // The target is held by a QPointer, so a deleted target stops notifications by itself.
    return (m_nOptions & OT_OPTIONS_NOTIFY) != 0 && m_pNotifyTarget != nullptr;
}

QWidget* COptionTreeCtrl::GetListViewport() const {
    return m_pList->viewport();
}

QFont COptionTreeCtrl::NormalFont() const {
    return font();
}

QFont COptionTreeCtrl::BoldFont() const {
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    return bold;
}

void COptionTreeCtrl::RemoveAllItems() {
    while (m_root.m_pFirstChild != nullptr) {
        RemoveNode(m_root.m_pFirstChild);
    }
    // AddItem pre-increments the counter, so after this the next row added gets id 2; a new tree
    // starts at 0 and gives 1 first.
    m_nNodeCounter = 1;
    UpdateInfoPane();
    Layout();
}

COptionTreeNode* COptionTreeCtrl::AddItem(COptionTreeNode* node, COptionTreeNode* parent) {
    if (node == nullptr) {
        return nullptr;
    }
    if (parent == nullptr) {
        parent = &m_root;
    }
    // Walking a pointer to the link itself lets appending to an empty child list and to the end of
    // a long one use the same store.
    COptionTreeNode** link = &parent->m_pFirstChild;
    while (*link != nullptr) {
        link = &(*link)->m_pNextSibling;
    }
    *link = node;
    // The node keeps its own children; only its sibling link is cleared, since it is now the last
    // child.
    node->m_pNextSibling = nullptr;
    node->m_pParent = parent;
    node->m_pTree = this;
    node->m_nId = ++m_nNodeCounter;
    if (Notifying()) {
        emit itemAdded(node);
    }
    Layout();
    return node;
}

void COptionTreeCtrl::RemoveNode(COptionTreeNode* node) {
    // itemRemoved goes out while the node and its subtree are still whole; the children are then
    // removed depth first, each before its parent.
    if (Notifying()) {
        emit itemRemoved(node);
    }
    while (node->m_pFirstChild != nullptr) {
        RemoveNode(node->m_pFirstChild);
    }
    if (node->m_pParent != nullptr) {
        // Finds the link that points at node and makes it skip over node; a node not found in its
        // parent's chain is left linked as it is.
        COptionTreeNode** link = &node->m_pParent->m_pFirstChild;
        while (*link != nullptr && *link != node) {
            link = &(*link)->m_pNextSibling;
        }
        if (*link == node) {
            *link = node->m_pNextSibling;
        }
    }
    // A removed selected row leaves no selection, without a selectionChanged signal.
    if (m_pSelected == node) {
        m_pSelected = nullptr;
    }
    // Every editor entry owned by node is dropped, so EditorOwner can never answer the deleted
    // node.
    m_editors.erase(std::remove_if(m_editors.begin(), m_editors.end(),
                                   [node](const auto& entry) { return entry.second == node; }),
                    m_editors.end());
    // OnRemove runs before delete, so the row can release its controls while it is still whole.
    node->OnRemove();
    delete node;
}

int COptionTreeCtrl::ForEachItem(const ItemCallback& callback, std::intptr_t userValue) {
    int answer = 1;
    // After a 0 answer the walk goes on with that node's siblings; rows under folded parents are
    // visited too. The root itself is never passed to callback, and an empty tree answers 1.
    std::function<void(COptionTreeNode*)> visit = [&](COptionTreeNode* parent) {
        for (COptionTreeNode* node = parent->m_pFirstChild; node != nullptr;
             node = node->m_pNextSibling) {
            if (callback(this, node, userValue) == 0) {
                answer = 0;
                continue;
            }
            visit(node);
        }
    };
    visit(&m_root);
    return answer;
}

void COptionTreeCtrl::RepositionItems(COptionTreeNode* node) {
    // Laying out first gives OnMove the new value rectangles.
    Layout();
    std::function<void(COptionTreeNode*)> move = [&](COptionTreeNode* at) {
        at->OnMove();
        for (COptionTreeNode* child = at->m_pFirstChild; child != nullptr;
             child = child->m_pNextSibling) {
            move(child);
        }
    };
    // Null means the whole tree, root included; every row under node gets OnMove, even rows under
    // folded parents.
    move(node != nullptr ? node : &m_root);
    m_pList->viewport()->update();
}

void COptionTreeCtrl::ExpandAll() {
    ForEachItem(
        [](COptionTreeCtrl*, COptionTreeNode* node, std::intptr_t) {
            // Every node, with or without children, is marked expanded and told so; a single
            // Layout follows the whole walk.
            node->m_bExpanded = true;
            node->OnExpand(true);
            return 1;
        },
        0);
    Layout();
}

void COptionTreeCtrl::SetDividerPos(int x) {
    const int width = m_pList->viewport()->width();
    // Keeps the divider 16 pixels from each side: with a 300-pixel viewport, 5 becomes 16 and 295
    // becomes 284. Only a repaint follows, so the value rectangles keep their old place until the
    // next Layout.
    m_nDividerPos = std::max(16, std::min(x, width - 16));
    m_pList->viewport()->update();
}

std::vector<COptionTreeNode*> COptionTreeCtrl::ShownRows() const {
    std::vector<COptionTreeNode*> rows;
    std::function<void(const COptionTreeNode*)> walk = [&](const COptionTreeNode* parent) {
        for (COptionTreeNode* node = parent->m_pFirstChild; node != nullptr;
             node = node->m_pNextSibling) {
            rows.push_back(node);
            // Rows under a folded parent are left out; the root itself is never in the list.
            if (node->m_bExpanded) {
                walk(node);
            }
        }
    };
    walk(&m_root);
    return rows;
}

int COptionTreeCtrl::TotalHeight() const {
    int total = 0;
    for (const COptionTreeNode* node : ShownRows()) {
        total += node->m_nRowHeight;
    }
    return total;
}

int COptionTreeCtrl::RowTop(const COptionTreeNode* node) const {
    // Tops are in viewport coordinates: with 18-pixel rows and the list scrolled by 10, the third
    // shown row's top is 2*18-10 = 26.
    int top = -m_pList->ScrollOffset();
    for (const COptionTreeNode* row : ShownRows()) {
        if (row == node) {
            return top;
        }
        top += row->m_nRowHeight;
    }
    return -1;
}

void COptionTreeCtrl::Layout() {
    // The range is set first because shrinking it can pull the scroll value back, and the tops
    // below start from that value.
    m_pList->UpdateScrollRange(TotalHeight());
    const int width = m_pList->viewport()->width();
    // A hidden list has no real width yet; its divider is limited once it shows.
    if (m_pList->viewport()->isVisible()) {
        m_nDividerPos = std::max(16, std::min(m_nDividerPos, width - 16));
    }
    int top = -m_pList->ScrollOffset();
    for (COptionTreeNode* node : ShownRows()) {
        int depth = 0;
        // Depth counts the ancestors below the root: a top-level row is 0, its child 1, its
        // grandchild 2, giving indents 0, 0 and 16.
        for (const COptionTreeNode* up = node->m_pParent; up != &m_root && up != nullptr;
             up = up->m_pParent) {
            ++depth;
        }
        // Children of a category stand at its indent; deeper rows step in 16 pixels each.
        node->m_nIndent = std::max(0, depth - 1) * 16;
        node->m_nTop = top;
        // The value column starts 5 pixels right of the divider and is one pixel shorter than the
        // row, leaving the row's bottom grid line uncovered: divider 100, viewport 300, an
        // 18-pixel row at top 36 gives (105, 36, 195 x 17).
        node->m_rcValue = QRect(m_nDividerPos + 5, top, std::max(0, width - m_nDividerPos - 5),
                                node->m_nRowHeight - 1);
        // The same 9-pixel square that HitTest and PaintRow use for the fold box.
        node->m_rcExpand = node->HasChildren() ? QRect(4, top + 5, 9, 9) : QRect();
        top += node->m_nRowHeight;
    }
    m_pList->viewport()->update();
    if (m_pInfo->isVisible()) {
        m_pInfo->update();
    }
}

void COptionTreeCtrl::LayoutChildren() {
    const QRect client = rect();
    // The pane needs both the option bit and something to say; it takes HEIGHT pixels from the
    // bottom, or the whole height of a shorter control: at 320 pixels the list gets 270.
    if ((m_nOptions & OT_OPTIONS_SHOWINFOWINDOW) != 0 && !m_pInfo->IsEmpty()) {
        const int paneHeight = std::min(COptionTreeInfoPane::HEIGHT, client.height());
        m_pList->setGeometry(0, 0, client.width(), client.height() - paneHeight);
        m_pInfo->setGeometry(0, client.height() - paneHeight, client.width(), paneHeight);
        m_pInfo->show();
    } else {
        m_pList->setGeometry(client);
        m_pInfo->hide();
    }
}

void COptionTreeCtrl::UpdateInfoPane() {
    const QRect listBefore = m_pList->geometry();
    LayoutChildren();
    // Rows are laid out again only when showing or hiding the pane changed the list's size.
    if (m_pList->geometry() != listBefore) {
        Layout();
        // The pane came up over the list's foot: the selected row stays in sight.
        if (m_pSelected != nullptr && m_pList->geometry().height() < listBefore.height()) {
            EnsureVisible(m_pSelected);
        }
    }
    m_pInfo->update();
}

void COptionTreeCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The children are placed first so the row layout that follows reads the list's new size.
    LayoutChildren();
    RepositionItems(nullptr);
}

void COptionTreeCtrl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Row and pane colours depend on isEnabled and text on the font, so both repaint.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) {
        m_pList->viewport()->update();
        m_pInfo->update();
    }
}

int COptionTreeCtrl::HitTest(const QPoint& point, COptionTreeNode** node) const {
    if (node != nullptr) {
        *node = nullptr;
    }
    // Checks the row under the point in order: the fold box, then category rows (the whole row is
    // label), then a band 5 pixels each side of the divider, then the value column. With the
    // divider at 100, x 96 is OT_HIT_COLUMN, 106 OT_HIT_ATTRIBUTE and 50 OT_HIT_LABEL; below the
    // last row the answer is OT_HIT_CLIENT.
    int top = -m_pList->ScrollOffset();
    for (COptionTreeNode* row : ShownRows()) {
        if (point.y() >= top && point.y() < top + row->m_nRowHeight) {
            if (node != nullptr) {
                *node = row;
            }
            if (row->HasChildren() && QRect(4, top + 5, 9, 9).contains(point)) {
                return OT_HIT_EXPAND;
            }
            if (row->IsCategory()) {
                return OT_HIT_LABEL;
            }
            if (std::abs(point.x() - m_nDividerPos) <= 5) {
                return OT_HIT_COLUMN;
            }
            if (point.x() > m_nDividerPos + 5) {
                return OT_HIT_ATTRIBUTE;
            }
            return OT_HIT_LABEL;
        }
        top += row->m_nRowHeight;
    }
    return OT_HIT_CLIENT;
}

void COptionTreeCtrl::DeselectAll() {
    ForEachItem(
        [](COptionTreeCtrl*, COptionTreeNode* node, std::intptr_t) {
            // Every row, folded or not, loses its flag and gets OnDeselect; m_pSelected is left
            // for the caller to set.
            node->m_bSelected = false;
            node->OnDeselect();
            return 1;
        },
        0);
}

void COptionTreeCtrl::ChangeSelection(COptionTreeNode* node) {
    COptionTreeNode* previous = m_pSelected;
    // The old row's note is cleared only when another row takes the selection.
    if (previous != nullptr && previous != node) {
        previous->SetNote({});
    }
    // Reselecting the same row still runs OnDeselect and OnSelect on it, but the signal goes out
    // only on a change.
    DeselectAll();
    if (node != nullptr) {
        node->m_bSelected = true;
        node->OnSelect();
    }
    m_pSelected = node;
    if (node != previous && Notifying()) {
        emit selectionChanged(node);
    }
    m_pList->viewport()->update();
    // The pane follows the selection and may appear or vanish with it.
    UpdateInfoPane();
}

void COptionTreeCtrl::SelectItem(COptionTreeNode* node) {
    ChangeSelection(node);
    if (node != nullptr) {
        EnsureVisible(node);
    }
}

void COptionTreeCtrl::ClickRow(COptionTreeNode* node, int hit) {
    // node must not be null. Only a click on the value column of an editable row may start
    // editing, and a listener of activating can veto that; the row is scrolled into view either
    // way.
    ChangeSelection(node);
    if (hit == OT_HIT_ATTRIBUTE && !node->IsCategory() && !node->IsReadOnly()) {
        bool cancel = false;
        if (Notifying()) {
            emit activating(node, &cancel);
        }
        if (!cancel) {
            node->BeginEdit();
        }
    }
    EnsureVisible(node);
}

bool COptionTreeCtrl::AskExpanding(COptionTreeNode* node) {
    // Asked for both folding and unfolding; true unless a listener sets cancel.
    bool cancel = false;
    if (Notifying()) {
        emit expanding(node, &cancel);
    }
    return !cancel;
}

void COptionTreeCtrl::ToggleExpand(COptionTreeNode* node) {
    if (node == nullptr || !node->HasChildren() || !AskExpanding(node)) {
        return;
    }
    node->m_bExpanded = !node->m_bExpanded;
    node->OnExpand(node->m_bExpanded);
    Layout();
    const std::vector<COptionTreeNode*> rows = ShownRows();
    // A fold that hides the selected row clears the selection, so keyboard moves never start from
    // a hidden row.
    if (m_pSelected != nullptr && std::find(rows.begin(), rows.end(), m_pSelected) == rows.end()) {
        ChangeSelection(nullptr);
    }
    // Rows whose place changed, or that were hidden, move or hide their controls through OnMove.
    RepositionItems(nullptr);
}

void COptionTreeCtrl::EnsureVisible(COptionTreeNode* node) {
    bool opened = false;
    // Every folded ancestor is unfolded first, so the row is among the shown rows.
    for (COptionTreeNode* up = node->m_pParent; up != nullptr && up != &m_root;
         up = up->m_pParent) {
        if (!up->m_bExpanded) {
            up->m_bExpanded = true;
            up->OnExpand(true);
            opened = true;
        }
    }
    if (opened) {
        Layout();
    }
    // This top is in content coordinates, matching the scroll bar's value: a row at content top
    // 90, 18 high, in a 100-pixel viewport scrolled to 0 is brought in by setting the value to 8.
    int top = 0;
    for (const COptionTreeNode* row : ShownRows()) {
        if (row == node) {
            break;
        }
        top += row->m_nRowHeight;
    }
    QScrollBar* bar = m_pList->verticalScrollBar();
    const int visible = m_pList->viewport()->height();
    if (top < bar->value()) {
        bar->setValue(top);
    } else if (top + node->m_nRowHeight > bar->value() + visible) {
        bar->setValue(top + node->m_nRowHeight - visible);
    }
}

QString COptionTreeCtrl::ValueProblem(const COptionTreeNode* node, const QString& text) const {
    return m_valueCheck ? m_valueCheck(node, text) : QString();
}

void COptionTreeCtrl::CheckValue(COptionTreeNode* node) {
    // A refused value is put back before the note is set, so the note describes the rejected text
    // while the row shows the old one; an accepted value clears an earlier note.
    const QString problem = ValueProblem(node, node->GetText());
    if (!problem.isEmpty()) {
        node->RestoreValue();
    }
    node->SetNote(problem);
    UpdateInfoPane();
}

void COptionTreeCtrl::NotifyItemChanged(COptionTreeNode* node) {
    if (Notifying()) {
        emit itemChanged(node);
    }
}

void COptionTreeCtrl::WatchEditor(COptionTreeNode* node, QWidget* editor) {
    m_editors.emplace_back(editor, node);
    editor->installEventFilter(this);
    // The editor's present child widgets are registered too, because key presses and focus land on
    // inner widgets such as a combo box's line edit.
    for (QWidget* child : editor->findChildren<QWidget*>()) {
        m_editors.emplace_back(child, node);
        child->installEventFilter(this);
    }
}

COptionTreeNode* COptionTreeCtrl::EditorOwner(QObject* widget) const {
    // This also keeps a null query from matching entries whose editor has been deleted, since
    // their QPointer then reads as null.
    if (widget == nullptr) {
        return nullptr;
    }
    for (const auto& [editor, node] : m_editors) {
        if (editor == widget) {
            return node;
        }
    }
    return nullptr;
}

bool COptionTreeCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        COptionTreeNode* owner = EditorOwner(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Only Enter, Return and Esc on the control of a row being edited are taken; Esc puts the
        // value back first, then both end the edit, and the key is eaten so the control does not
        // act on it.
        if (owner != nullptr && owner->IsActive() &&
            (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
            if (key == Qt::Key_Escape) {
                owner->RestoreValue();
            }
            owner->EndEdit();
            // Focus returns to the list so the arrow keys move the selection again.
            m_pList->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void COptionTreeCtrl::OnFocusChanged(QWidget* old, QWidget* now) {
    // Focus leaving a row's control for somewhere else in the tree ends that row's editing;
    // focus that leaves the tree altogether keeps it open.
    COptionTreeNode* owner = EditorOwner(old);
    // Focus moving between widgets of the same row's editor is not a leave.
    if (owner == nullptr || !owner->IsActive() || now == nullptr || !isAncestorOf(now) ||
        EditorOwner(now) == owner) {
        return;
    }
    owner->EndEdit();
}
