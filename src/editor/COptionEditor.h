#pragma once

// Usage: the option editor of the main window, a property tree over one profile's options.
//   COptionEditor editor(mainWindow, QRect(x, y, w, h));
//   editor.ShowProfile(profile, true);     // rebuild: General, Video, Audio with their options
//   ...
//   editor.StoreEdits(profile);            // copy the typed and chosen values into the entries
// A typed value that does not fit its option (a bit rate "abc") is refused when its editing
// ends: the row keeps its old value and the information pane says why.
//   editor.LockAllItems(true);             // every row read-only
// A window's task-list face forwards its ShowProfile, StoreEdits and LockAllItems hooks here.
// StoreEdits may be called from the batch worker: it then runs on the tree's own thread and
// returns when done. The profile shown must outlive the rows (until the next ShowProfile).
// In a layout: layout->addWidget(editor.GetTree()).

#include <QObject>
#include <QRect>

#include <string>

class CProfile;
struct COptionEntry;
class COptionTreeCtrl;
class COptionTreeNode;
class QWidget;

class COptionEditor : public QObject {
    Q_OBJECT
public:
    static constexpr quint32 TREE_OPTIONS = 25;
    static constexpr int TREE_ID = 10000001;

    // Makes the tree as a visible child of parent over rect, its notifications going to parent.
    explicit COptionEditor(QWidget* parent, const QRect& rect = QRect());

    COptionTreeCtrl* GetTree() const { return m_pTree; }

    // Rebuilds the tree from profile (null: the tree keeps what it shows).
    void ShowProfile(CProfile* profile, bool editable);
    // Adds the row for one entry under category.
    void AddOptionItem(COptionTreeNode* category, COptionEntry* entry, const std::string& key,
                       bool editable);
    // Copies every row's text into its entry's value. Rows of another profile are left alone.
    void StoreEdits(CProfile* profile);
    void LockAllItems(bool readOnly);

    // The row made for the option key, or null when none is shown.
    COptionTreeNode* FindOptionItem(const std::string& key) const;
    // That row's edit or combo box, or null.
    QWidget* ValueWidget(const std::string& key) const;

private:
    COptionTreeCtrl* m_pTree;
};
