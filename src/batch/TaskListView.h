#pragma once

#include "batch/MessageKind.h"

#include <string>
#include <vector>

class CProfile;

// The parts of a row that a change may touch, so that a face redraws only those.
namespace RowFact {
constexpr unsigned Check = 1u << 0;
constexpr unsigned Target = 1u << 1;
// The state word, the stopped-at time or the progress bar.
constexpr unsigned Status = 1u << 2;
} // namespace RowFact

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
    // Rows were added, removed or reordered; the list's look may have changed. The three
    // narrower notices below come to this by default.
    virtual void RowsChanged() {}
    // count rows were appended from row first on.
    virtual void RowsAppended(int first, int count) {
        (void)first;
        (void)count;
        RowsChanged();
    }
    // count rows from row first on were taken out.
    virtual void RowsRemoved(int first, int count) {
        (void)first;
        (void)count;
        RowsChanged();
    }
    // The rows were put in another order: order[i] is the former index of the row that now
    // stands at i.
    virtual void RowsReordered(const std::vector<int>& order) {
        (void)order;
        RowsChanged();
    }
    // What of one row changed: a mix of the RowFact bits.
    virtual void RowChanged(int row, unsigned facts) {
        (void)row;
        (void)facts;
    }
    // Something the list keeps between starts changed: its rows, their order, checks,
    // states or profile copies (progress and selection are not kept).
    virtual void ListChanged() {}
    // The selected row changed (-1: none); the face selects and focuses it.
    virtual void SelectionChanged(int row) { (void)row; }
    // The selected rows changed (ascending) with the one of them the option editor shows
    // (-1: none); by default only that one is told.
    virtual void RowsSelected(const std::vector<int>& rows, int current) {
        (void)rows;
        SelectionChanged(current);
    }
};
