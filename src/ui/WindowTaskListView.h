#pragma once

#include "batch/TaskListView.h"

class CMainDlg;

// The window's face of the task list: the list control, the option editor, the profile
// chooser and the message boxes. The task list calls it on the window's thread only.
class WindowTaskListView : public TaskListView {
public:
    explicit WindowTaskListView(CMainDlg& window) : m_window(window) {}

    void ShowMessage(const std::string& text, const std::string& caption,
                     MessageIcon icon) override;
    void ShowProfile(CProfile* profile, bool editable) override;
    void StoreEdits(CProfile* profile) override;
    void LockAllItems(bool readOnly) override;
    void SelectChooserEntry(int index) override;
    void ClosePreview() override;
    void RowsAppended(int first, int count) override;
    void RowsRemoved(int first, int count) override;
    void RowsReordered(const std::vector<int>& order) override;
    void RowChanged(int row, unsigned facts) override;
    void ListChanged() override;
    void SelectionChanged(int row) override;
    void RowsSelected(const std::vector<int>& rows, int current) override;

private:
    CMainDlg& m_window;
};
