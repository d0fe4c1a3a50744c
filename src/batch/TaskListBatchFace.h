#pragma once

#include "batch/BatchFace.h"
#include "batch/TaskList.h"

// A face whose task list lives on the worker's side of any thread boundary (the terminal,
// the tests): the task-list questions and the row events go straight to the list. The
// messages and what the batch's start and end mean are left to the face.
class TaskListBatchFace : public BatchFace {
public:
    explicit TaskListBatchFace(TaskList& list) : m_list(list) {}

    int RowCount() override { return m_list.RowCount(); }
    bool IsChecked(int row) override { return m_list.IsChecked(row); }
    void SetChecked(int row, bool checked) override { m_list.SetChecked(row, checked); }
    ConvertJob* Job(int row) override { return m_list.Job(row); }
    std::string SourceFile(int row) override { return m_list.SourceFile(row); }
    CProfile* Profile(int row) override { return m_list.Profile(row); }
    int SelectedRow() override { return m_list.SelectedRow(); }
    void StoreEdits(CProfile*) override {}
    std::string OutputSubfolder(int row) override { return m_list.Subfolder(row); }
    void SetRowState(int row, RowState state, double stoppedAt) override {
        m_list.SetRowState(row, state, stoppedAt);
    }
    void SetProgress(int row, int percent) override { m_list.SetProgress(row, percent); }
    void SetRowReason(int row, const std::string& reason) override {
        m_list.SetRowReason(row, reason);
    }

protected:
    TaskList& m_list;
};
