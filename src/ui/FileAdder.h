#pragma once

#include "batch/ProbePool.h"
#include "batch/SourceFolders.h"
#include "batch/TaskList.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Probes the files being added off the window's thread (on every core, see ProbePool), in
// the order they were given, and hands what it found to the window's thread in batches: as many as
// came since the window last took some, at most ten times a second, so that rows appear as their
// facts arrive while the window stays live and does not spend itself on drawing each few rows. Folders given are walked on that thread too. More files may be given while it runs;
// they are probed after the others.
class FileAdder : public QObject {
    Q_OBJECT
public:
    // probe runs on the adder's threads, several at once; the handlers on the window's thread.
    using Probe = std::function<ProbedSource(const std::string& path)>;
    using BatchHandler = std::function<void(std::vector<ProbedSource>& probed, bool dropped)>;
    using EndHandler = std::function<void(bool cancelled)>;

    FileAdder(Probe probe, BatchHandler onBatch, EndHandler onEnd, QObject* parent = nullptr);
    // Cancels and waits for the file being probed.
    ~FileAdder() override;

    // Adds paths (files or folders); dropped: they came by drag and drop. keepTree: a file
    // found in a given folder's subfolder keeps that subfolder for its result.
    void Add(const std::vector<std::string>& paths, bool dropped, bool keepTree = false);
    // Probes each path as it is, a folder too (which is then refused rather than walked):
    // each path gives exactly one result, in the order given.
    void AddEachAsGiven(const std::vector<std::string>& paths);
    // Probes no further file; what was probed is still handed over.
    void Cancel();
    bool IsRunning() const { return m_bRunning; }
    // Files given to this adding, and files probed so far.
    int FilesGiven() const { return m_nGiven; }
    int FilesProbed() const { return m_nProbed; }

private:
    struct Work {
        std::string path;
        bool dropped;
        bool keepTree;
        bool walk = true; // a folder becomes its media files
    };
    void Queue(std::vector<Work> work);
    void Run();
    void Post();
    void DeliverSoon();
    void Deliver();

    Probe m_probe;
    BatchHandler m_onBatch;
    EndHandler m_onEnd;
    std::mutex m_lock;
    std::deque<Work> m_work;
    std::vector<std::pair<ProbedSource, bool>> m_found;
    bool m_bPosted = false;
    // No thread is taking files (none was started, or it has taken its last).
    bool m_bThreadDone = true;
    std::atomic<bool> m_bCancel{false};
    std::atomic<int> m_nGiven{0};
    std::atomic<int> m_nProbed{0};
    // The window's thread only.
    bool m_bRunning = false;
    QTimer m_deliverTimer;
    QElapsedTimer m_sinceDelivery;
    ProbePool m_pool;
    std::thread m_thread;
};
