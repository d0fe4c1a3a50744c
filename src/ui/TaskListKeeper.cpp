#include "ui/TaskListKeeper.h"

#include <cstdio>

TaskListKeeper::TaskListKeeper(std::string path, Snapshot snapshot, QObject* parent)
    : QObject(parent), m_path(std::move(path)), m_snapshot(std::move(snapshot)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(SAVE_DELAY);
    connect(&m_timer, &QTimer::timeout, this, &TaskListKeeper::TakeSnapshot);
    m_writer = std::thread([this] { WriteLoop(); });
}

TaskListKeeper::~TaskListKeeper() {
    Flush();
    {
        std::lock_guard lock(m_lock);
        m_bQuit = true;
    }
    m_wake.notify_all();
    m_writer.join();
}

void TaskListKeeper::Changed() {
    // The first change starts the clock; later ones ride along, so that a stream of changes
    // (a batch going from row to row) is still saved every SAVE_DELAY.
    if (!m_timer.isActive()) {
        m_timer.start();
    }
}

void TaskListKeeper::SaveNow() {
    m_timer.stop();
    TakeSnapshot();
}

void TaskListKeeper::Flush() {
    if (m_timer.isActive()) {
        m_timer.stop();
        TakeSnapshot();
    }
    std::unique_lock lock(m_lock);
    m_written.wait(lock, [this] { return !m_next && !m_bWriting; });
}

int TaskListKeeper::WritesDone() const {
    std::lock_guard lock(m_lock);
    return m_nWrites;
}

bool TaskListKeeper::LastWriteFailed() const {
    std::lock_guard lock(m_lock);
    return m_bLastFailed;
}

void TaskListKeeper::TakeSnapshot() {
    std::vector<SavedTaskRow> rows = m_snapshot();
    {
        std::lock_guard lock(m_lock);
        m_next = std::move(rows); // an older snapshot not yet written is replaced
    }
    m_wake.notify_one();
}

void TaskListKeeper::WriteLoop() {
    std::unique_lock lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_next || m_bQuit; });
        if (!m_next) {
            return;
        }
        std::vector<SavedTaskRow> rows = std::move(*m_next);
        m_next.reset();
        m_bWriting = true;
        lock.unlock();
        const bool written = WriteTaskListFile(m_path, rows);
        if (!written) {
            // The list itself is still whole in the window; only its copy on disk is behind.
            std::fprintf(stderr, "reelsmith: cannot save the task list to %s\n", m_path.c_str());
        }
        lock.lock();
        m_bWriting = false;
        ++m_nWrites;
        m_bLastFailed = !written;
        m_written.notify_all();
    }
}
