#pragma once

#include "batch/BatchFace.h"

class CMainDlg;
class TaskList;

// The window's face of the conversion worker. Every call is carried out on the window's
// thread; from the worker's thread the worker waits until it has run there, so the task
// list and the controls are only ever touched by the window's thread.
class WindowBatchFace : public BatchFace {
public:
    WindowBatchFace(CMainDlg& window, TaskList& list) : m_window(window), m_list(list) {}

    int RowCount() override;
    bool IsChecked(int row) override;
    void SetChecked(int row, bool checked) override;
    ConvertJob* Job(int row) override;
    CProfile* Profile(int row) override;
    std::string OutputSubfolder(int row) override;
    void SetRowState(int row, RowState state, double stoppedAt) override;
    void BeginProgress(int row) override;
    void SetProgress(int row, int percent) override;
    void EndProgress(int row) override;
    int SelectedRow() override;
    void StoreEdits(CProfile* profile) override;
    MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                              MessageButtons buttons) override;
    void ClosePreview() override;
    std::string OutputFolderText() override;
    void SetOutputFolderText(const std::string& folder) override;
    void EnableControl(int controlId, bool enable) override;
    void EnableMenuEntry(int commandId, bool enable) override;
    void OpenOutputFolder(const std::string& folder) override;
    void ShutdownComputer() override;

private:
    CMainDlg& m_window;
    TaskList& m_list;
};
