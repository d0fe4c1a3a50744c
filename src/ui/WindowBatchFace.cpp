#include "ui/WindowBatchFace.h"

#include "batch/TaskList.h"
#include "ui/CMainDlg.h"
#include "ui/UiThreadCall.h"

int WindowBatchFace::RowCount() {
    return CallOnUiThread(&m_window, [this] { return m_list.RowCount(); });
}

bool WindowBatchFace::IsChecked(int row) {
    return CallOnUiThread(&m_window, [this, row] { return m_list.IsChecked(row); });
}

void WindowBatchFace::SetChecked(int row, bool checked) {
    CallOnUiThread(&m_window, [this, row, checked] { m_list.SetChecked(row, checked); });
}

ConvertJob* WindowBatchFace::Job(int row) {
    return CallOnUiThread(&m_window, [this, row] { return m_list.Job(row); });
}

CProfile* WindowBatchFace::Profile(int row) {
    return CallOnUiThread(&m_window, [this, row] { return m_list.Profile(row); });
}

std::string WindowBatchFace::OutputSubfolder(int row) {
    return CallOnUiThread(&m_window, [this, row] { return m_list.Subfolder(row); });
}

void WindowBatchFace::SetRowState(int row, RowState state, double stoppedAt) {
    CallOnUiThread(&m_window,
                   [this, row, state, stoppedAt] { m_list.SetRowState(row, state, stoppedAt); });
}

void WindowBatchFace::BeginProgress(int row) {
    CallOnUiThread(&m_window, [this, row] {
        m_list.BeginProgress(row);
        m_window.OnRowStarted(row);
    });
}

void WindowBatchFace::SetProgress(int row, int percent) {
    CallOnUiThread(&m_window, [this, row, percent] {
        m_list.SetProgress(row, percent);
        m_window.OnRowProgress(row, percent);
    });
}

void WindowBatchFace::EndProgress(int row) {
    CallOnUiThread(&m_window, [this, row] { m_list.EndProgress(row); });
}

int WindowBatchFace::SelectedRow() {
    return CallOnUiThread(&m_window, [this] { return m_list.SelectedRow(); });
}

void WindowBatchFace::StoreEdits(CProfile* profile) {
    CallOnUiThread(&m_window, [this, profile] { m_window.StoreEdits(profile); });
}

MessageAnswer WindowBatchFace::ShowMessage(const std::string& text, const std::string& caption,
                                           MessageIcon icon, MessageButtons buttons) {
    return CallOnUiThread(&m_window,
                          [&] { return m_window.ShowMessageBox(text, caption, icon, buttons); });
}

void WindowBatchFace::ClosePreview() {
    CallOnUiThread(&m_window, [this] { m_window.ClosePreview(); });
}

std::string WindowBatchFace::OutputFolderText() {
    return CallOnUiThread(&m_window, [this] { return m_window.OutputFolderText(); });
}

void WindowBatchFace::SetOutputFolderText(const std::string& folder) {
    CallOnUiThread(&m_window, [this, &folder] { m_window.SetOutputFolderText(folder); });
}

void WindowBatchFace::EnableControl(int controlId, bool enable) {
    CallOnUiThread(&m_window, [=, this] { m_window.EnableControl(controlId, enable); });
}

void WindowBatchFace::EnableMenuEntry(int commandId, bool enable) {
    CallOnUiThread(&m_window, [=, this] { m_window.EnableMenuEntry(commandId, enable); });
}

void WindowBatchFace::OpenOutputFolder(const std::string& folder) {
    CallOnUiThread(&m_window, [this, &folder] { m_window.OpenFolder(folder); });
}

void WindowBatchFace::ShutdownComputer() {
    // Asking the system may take a few seconds: the worker waits for it, not the window.
    m_window.PowerOff();
}
