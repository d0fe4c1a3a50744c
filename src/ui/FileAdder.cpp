#include "ui/FileAdder.h"

#include "ui/ThreadHandOff.h"

#include <QMetaObject>

#include <filesystem>

namespace {

// The least time between two handings-over: each costs the window an insertion, a layout and a
// repaint, whatever the number of rows it brings.
constexpr int kDeliverEveryMs = 100;

// Absolute and without "." or "..", as the file dialog gives paths.
std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

} // namespace

FileAdder::FileAdder(Probe probe, BatchHandler onBatch, EndHandler onEnd, QObject* parent)
    : QObject(parent), m_probe(std::move(probe)), m_onBatch(std::move(onBatch)),
      m_onEnd(std::move(onEnd)), m_pool(m_probe) {
    m_deliverTimer.setSingleShot(true);
    connect(&m_deliverTimer, &QTimer::timeout, this, [this] { Deliver(); });
}

FileAdder::~FileAdder() {
    m_bCancel = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void FileAdder::Add(const std::vector<std::string>& paths, bool dropped, bool keepTree) {
    std::vector<Work> work;
    for (const std::string& path : paths) {
        work.push_back({path, dropped, keepTree});
    }
    Queue(std::move(work));
}

void FileAdder::AddEachAsGiven(const std::vector<std::string>& paths) {
    std::vector<Work> work;
    for (const std::string& path : paths) {
        work.push_back({path, false, false, false});
    }
    Queue(std::move(work));
}

void FileAdder::Queue(std::vector<Work> work) {
    if (work.empty()) {
        return;
    }
    const int given = static_cast<int>(work.size());
    bool start = false;
    {
        std::lock_guard guard(m_lock);
        for (Work& one : work) {
            m_work.push_back(std::move(one));
        }
        if (!m_bRunning) {
            m_bRunning = true;
            m_nGiven = 0;
            m_nProbed = 0;
        }
        m_bCancel = false;
        // A thread that has taken its last file ends; a new one takes these.
        if (m_bThreadDone) {
            m_bThreadDone = false;
            start = true;
        }
    }
    m_nGiven += given;
    if (start) {
        if (m_thread.joinable()) {
            m_thread.join();
        }
        m_thread = std::thread([this] { Run(); });
    }
}

void FileAdder::Cancel() {
    m_bCancel = true;
}

void FileAdder::Run() {
    for (;;) {
        std::vector<Work> taken;
        {
            std::lock_guard guard(m_lock);
            if (m_work.empty() || m_bCancel) {
                m_work.clear();
                m_bThreadDone = true;
                break;
            }
            taken.assign(std::make_move_iterator(m_work.begin()),
                         std::make_move_iterator(m_work.end()));
            m_work.clear();
        }
        // A folder becomes its media files; all the files given so far are probed together,
        // on every core, and come back in the order given.
        std::vector<std::string> paths;
        struct Origin {
            std::string subfolder;
            bool dropped;
            bool keepTree;
        };
        std::vector<Origin> origins;
        for (const Work& work : taken) {
            const std::vector<SourceFile> files = work.walk
                                                      ? ExpandSourcePaths({work.path})
                                                      : std::vector<SourceFile>{{work.path, {}}};
            m_nGiven += static_cast<int>(files.size()) - 1;
            for (const SourceFile& file : files) {
                paths.push_back(AbsolutePath(file.path));
                origins.push_back({file.subfolder, work.dropped, work.keepTree});
            }
        }
        bool done = false;
        m_pool.ProbeAll(
            paths,
            [&](std::size_t i, ProbedSource& probed) {
                if (origins[i].keepTree) {
                    probed.subfolder = origins[i].subfolder;
                }
                {
                    std::lock_guard guard(m_lock);
                    m_found.emplace_back(std::move(probed), origins[i].dropped);
                    ++m_nProbed;
                    // The last file's rows and the adding's end reach the window together,
                    // so that a window that sees the last row sees the adding ended.
                    done = i + 1 == paths.size() && m_work.empty();
                    m_bThreadDone = m_bThreadDone || done;
                }
                Post();
                return true;
            },
            &m_bCancel);
        if (done) {
            return;
        }
    }
    Post();
}

void FileAdder::Post() {
    {
        std::lock_guard guard(m_lock);
        if (m_bPosted) {
            return;
        }
        m_bPosted = true;
    }
    // What is delivered is under the lock; the queuing itself is Qt's.
    const QueuingUnchecked unchecked;
    QMetaObject::invokeMethod(
        this, [this] { DeliverSoon(); }, Qt::QueuedConnection);
}

void FileAdder::DeliverSoon() {
    if (m_deliverTimer.isActive()) {
        return;
    }
    const qint64 since = m_sinceDelivery.isValid() ? m_sinceDelivery.elapsed() : kDeliverEveryMs;
    if (since >= kDeliverEveryMs) {
        Deliver();
    } else {
        m_deliverTimer.start(static_cast<int>(kDeliverEveryMs - since));
    }
}

void FileAdder::Deliver() {
    m_sinceDelivery.start();
    std::vector<std::pair<ProbedSource, bool>> found;
    bool done = false;
    {
        std::lock_guard guard(m_lock);
        found.swap(m_found);
        m_bPosted = false;
        done = m_bThreadDone && m_found.empty();
    }
    // Handed over in runs of one kind (dropped or not), in the order given.
    std::size_t i = 0;
    while (i < found.size()) {
        const bool dropped = found[i].second;
        std::vector<ProbedSource> run;
        while (i < found.size() && found[i].second == dropped) {
            run.push_back(std::move(found[i].first));
            ++i;
        }
        m_onBatch(run, dropped);
    }
    if (done && m_bRunning) {
        m_bRunning = false;
        m_onEnd(m_bCancel);
    }
}
