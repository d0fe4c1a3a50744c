#pragma once

#include "batch/BatchFace.h"

#include <mutex>

// Hands every call on to another face, one call at a time: several conversions of one
// batch report from threads of their own to a face written for one worker thread.
class SerializedBatchFace : public BatchFace {
public:
    explicit SerializedBatchFace(BatchFace& face) : m_face(face) {}

private:
    template <typename Call> decltype(auto) Locked(Call call) {
        std::lock_guard guard(m_lock);
        return call();
    }

public:
    int RowCount() override {
        return Locked([&] { return m_face.RowCount(); });
    }
    bool IsChecked(int row) override {
        return Locked([&] { return m_face.IsChecked(row); });
    }
    void SetChecked(int row, bool checked) override {
        Locked([&] { m_face.SetChecked(row, checked); });
    }
    ConvertJob* Job(int row) override {
        return Locked([&] { return m_face.Job(row); });
    }
    CProfile* Profile(int row) override {
        return Locked([&] { return m_face.Profile(row); });
    }
    std::string OutputSubfolder(int row) override {
        return Locked([&] { return m_face.OutputSubfolder(row); });
    }
    void SetRowState(int row, RowState state, double stoppedAt) override {
        Locked([&] { m_face.SetRowState(row, state, stoppedAt); });
    }
    void BeginProgress(int row) override {
        Locked([&] { m_face.BeginProgress(row); });
    }
    void SetProgress(int row, int percent) override {
        Locked([&] { m_face.SetProgress(row, percent); });
    }
    void EndProgress(int row) override {
        Locked([&] { m_face.EndProgress(row); });
    }
    int SelectedRow() override {
        return Locked([&] { return m_face.SelectedRow(); });
    }
    void StoreEdits(CProfile* profile) override {
        Locked([&] { m_face.StoreEdits(profile); });
    }
    MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                              MessageButtons buttons) override {
        return Locked([&] { return m_face.ShowMessage(text, caption, icon, buttons); });
    }
    void ClosePreview() override {
        Locked([&] { m_face.ClosePreview(); });
    }
    std::string OutputFolderText() override {
        return Locked([&] { return m_face.OutputFolderText(); });
    }
    void SetOutputFolderText(const std::string& folder) override {
        Locked([&] { m_face.SetOutputFolderText(folder); });
    }
    void EnableControl(int controlId, bool enable) override {
        Locked([&] { m_face.EnableControl(controlId, enable); });
    }
    void EnableMenuEntry(int commandId, bool enable) override {
        Locked([&] { m_face.EnableMenuEntry(commandId, enable); });
    }
    void OpenOutputFolder(const std::string& folder) override {
        Locked([&] { m_face.OpenOutputFolder(folder); });
    }
    void ShutdownComputer() override {
        Locked([&] { m_face.ShutdownComputer(); });
    }

    // Keeps the other threads out while it is held, so that several calls that belong
    // together (a row's status and its message) reach the face one after another.
    std::unique_lock<std::recursive_mutex> Hold() { return std::unique_lock(m_lock); }

private:
    BatchFace& m_face;
    std::recursive_mutex m_lock;
};
