#pragma once

#include "batch/TaskListFile.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Keeps the window's task list on disk while it runs, so that a crash or a power cut loses
// at most the last moment's change. A change is saved shortly after it (changes that come
// together are saved once); the rows are read on the window's thread, but the file is
// written on a thread of its own, so that a slow disk never holds the window up. Whatever is
// pending is written before the keeper goes.
class TaskListKeeper : public QObject {
    Q_OBJECT
public:
    using Snapshot = std::function<std::vector<SavedTaskRow>()>;

    // How long after a change its rows are read; a second at most passes until it is saved.
    static constexpr std::chrono::milliseconds SAVE_DELAY{300};

    TaskListKeeper(std::string path, Snapshot snapshot, QObject* parent = nullptr);
    // Saves what is pending and waits for the writing to end.
    ~TaskListKeeper() override;

    // The list changed: save it soon.
    void Changed();
    // The list changed at a natural end (an adding finished): save it without waiting for
    // more changes to ride along. The file is still written on the keeper's thread.
    void SaveNow();
    // Saves a pending change now and waits until the file is written.
    void Flush();
    // Files written so far, and whether the last one failed.
    int WritesDone() const;
    bool LastWriteFailed() const;
    const std::string& Path() const { return m_path; }

private:
    void TakeSnapshot();
    void WriteLoop();

    std::string m_path;
    Snapshot m_snapshot;
    QTimer m_timer;

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_written;
    std::optional<std::vector<SavedTaskRow>> m_next; // rows waiting for the writer
    bool m_bWriting = false;
    bool m_bQuit = false;
    int m_nWrites = 0;
    bool m_bLastFailed = false;
    std::thread m_writer;
};
