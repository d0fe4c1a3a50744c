#include "ui/WindowTaskListView.h"

#include "ui/CMainDlg.h"
#include "ui/TaskListModel.h"

void WindowTaskListView::ShowMessage(const std::string& text, const std::string& caption,
                                     MessageIcon icon) {
    m_window.ShowMessageBox(text, caption, icon, MessageButtons::Ok);
}

void WindowTaskListView::ShowProfile(CProfile* profile, bool editable) {
    // While a batch runs the worker reads the rows' profiles: they are shown, not edited.
    m_window.ShowProfile(profile, editable && !m_window.IsBatchBusy());
}

void WindowTaskListView::StoreEdits(CProfile* profile) {
    // The editor is locked during a batch, so there is nothing to store, and the worker may
    // be reading this very profile.
    if (!m_window.IsBatchBusy()) {
        m_window.StoreEdits(profile);
    }
}

void WindowTaskListView::LockAllItems(bool readOnly) {
    m_window.LockAllItems(readOnly);
}

void WindowTaskListView::SelectChooserEntry(int index) {
    m_window.SelectChooserEntry(index);
}

void WindowTaskListView::ClosePreview() {
    m_window.ClosePreview();
}

void WindowTaskListView::RowsAppended(int first, int count) {
    m_window.ChangeRows([=](TaskListModel& rows) { rows.RowsAppended(first, count); });
}

void WindowTaskListView::RowsRemoved(int first, int count) {
    m_window.ChangeRows([=](TaskListModel& rows) { rows.RowsRemoved(first, count); });
}

void WindowTaskListView::RowsReordered(const std::vector<int>& order) {
    m_window.ChangeRows([&order](TaskListModel& rows) { rows.RowsReordered(order); });
}

void WindowTaskListView::RowChanged(int row, unsigned facts) {
    m_window.RowModel()->RowChanged(row, facts);
}

void WindowTaskListView::ListChanged() {
    m_window.ListChanged();
}

void WindowTaskListView::SelectionChanged(int row) {
    m_window.SelectListRows(row >= 0 ? std::vector<int>{row} : std::vector<int>{}, row);
}

void WindowTaskListView::RowsSelected(const std::vector<int>& rows, int current) {
    m_window.SelectListRows(rows, current);
}
