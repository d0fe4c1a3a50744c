#pragma once

#include "batch/MessageKind.h"

#include <string>

class CProfile;

// What the task list asks of the window (or terminal) that shows it: message boxes, the
// option editor and profile chooser kept in step with the selection, and notice of changes
// to redraw. Every hook does nothing by default, so a face implements only what it shows.
class TaskListView {
public:
    virtual ~TaskListView() = default;

    // A modal message; adding goes on once it is closed.
    virtual void ShowMessage(const std::string& text, const std::string& caption,
                             MessageIcon icon) {
        (void)text;
        (void)caption;
        (void)icon;
    }
    // Whether messages name a file by its full path (a terminal, where the user typed it)
    // rather than by its file name (the window's list shows names).
    virtual bool NamesFullPaths() const { return false; }
    // The option editor: show a profile, store its pending edits, lock every item.
    virtual void ShowProfile(CProfile* profile, bool editable) {
        (void)profile;
        (void)editable;
    }
    virtual void StoreEdits(CProfile* profile) { (void)profile; }
    virtual void LockAllItems(bool readOnly) { (void)readOnly; }
    // The profile chooser selects its entry at this index.
    virtual void SelectChooserEntry(int index) { (void)index; }
    // The preview stops (after files were added through the file dialog).
    virtual void ClosePreview() {}
    // Rows were added, removed or reordered; the list's look may have changed.
    virtual void RowsChanged() {}
    // count rows were appended from row first on; by default, as any change of rows.
    virtual void RowsAppended(int first, int count) {
        (void)first;
        (void)count;
        RowsChanged();
    }
    // One row's cells, check box or progress changed.
    virtual void RowChanged(int row) { (void)row; }
    // Something the list keeps between starts changed: its rows, their order, checks,
    // states or profile copies (progress and selection are not kept).
    virtual void ListChanged() {}
    // The selected row changed (-1: none); the face selects and focuses it.
    virtual void SelectionChanged(int row) { (void)row; }
};
