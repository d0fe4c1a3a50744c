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
    std::string SourceFile(int row) override {
        return Locked([&] { return m_face.SourceFile(row); });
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
    void SetProgress(int row, int percent) override {
        Locked([&] { m_face.SetProgress(row, percent); });
    }
    void SetRowReason(int row, const std::string& reason) override {
        Locked([&] { m_face.SetRowReason(row, reason); });
    }
    void TellRowProblem(int row, const std::string& text, const std::string& caption,
                        MessageIcon icon) override {
        Locked([&] { m_face.TellRowProblem(row, text, caption, icon); });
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
    void BatchStarted(const std::string& outputFolder) override {
        Locked([&] { m_face.BatchStarted(outputFolder); });
    }
    void BatchEnded(const BatchSummary& summary) override {
        Locked([&] { m_face.BatchEnded(summary); });
    }

    // Keeps the other threads out while it is held, so that several calls that belong
    // together (a row's status and its message) reach the face one after another.
    std::unique_lock<std::recursive_mutex> Hold() { return std::unique_lock(m_lock); }

private:
    BatchFace& m_face;
    std::recursive_mutex m_lock;
};
