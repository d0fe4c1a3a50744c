/*
 * Restores saved rows by giving their files to a FileAdder, which probes each one through the task
 * list, then appends each batch of results alongside the saved rows taken in order. m_nNext
 * carries that pairing from one batch to the next. When the adder ends, the running flag drops and
 * the end callback runs.
 */
#include "ui/TaskListRestore.h"

#include "batch/TaskList.h"
#include "ui/FileAdder.h"

TaskListRestore::TaskListRestore(TaskList& list, std::vector<SavedTaskRow> rows,
                                 std::function<void()> onEnd, QObject* parent)
    : QObject(parent), m_list(list), m_rows(std::move(rows)), m_onEnd(std::move(onEnd)) {
    m_adder =
        new FileAdder([this](const std::string& path) { return m_list.ProbeSource(path, false); },
                      [this](std::vector<ProbedSource>& probed, bool) { OnProbed(probed); },
                      [this](bool) { OnEnded(); }, this);
    std::vector<std::string> paths;
    paths.reserve(m_rows.size());
    for (const SavedTaskRow& row : m_rows) {
        paths.push_back(row.file);
    }
    if (paths.empty()) {
        m_bRunning = false;
        return;
    }
    // Each saved file gives exactly one probe, in order: a file that became a folder is
    // refused, not walked.
    m_adder->AddEachAsGiven(paths);
}

TaskListRestore::~TaskListRestore() {
    delete m_adder;
}

void TaskListRestore::OnProbed(std::vector<ProbedSource>& probed) {
    std::vector<SavedTaskRow> saved;
    saved.reserve(probed.size());
    // Pairs the i-th probe with the next saved row; any probes beyond the saved rows are cut off
    // by the resize below, so both vectors have the same length when appended.
    for (std::size_t i = 0; i < probed.size() && m_nNext < m_rows.size(); ++i) {
        saved.push_back(std::move(m_rows[m_nNext++]));
    }
    probed.resize(saved.size());
    m_list.AppendRestored(probed, saved);
}

void TaskListRestore::OnEnded() {
    m_bRunning = false;
    if (m_onEnd) {
        m_onEnd();
    }
}
