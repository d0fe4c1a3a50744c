/*
 * Runs a probe over many paths on worker threads and hands the results back in input order on the
 * calling thread. Each worker claims an index from an atomic counter and stores the result or
 * exception in the shared Round under its lock. The caller waits for each index in turn and passes
 * it to take. A false take, a probe error or cancel stops further claims, and every thread is
 * joined before an error is rethrown.
 */
#include "batch/ProbePool.h"

#include "platform/MemoryReuse.h"
#include "platform/UsableCores.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// What the probing threads and the asking thread share during one ProbeAll.
struct Round {
    explicit Round(std::size_t count) : results(count), done(count, 0) { errors.resize(count); }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<ProbedSource> results;
    std::vector<std::exception_ptr> errors;
    std::vector<char> done;
    unsigned running = 0;
    // The next file no thread has begun.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
};

} // namespace

ProbePool::ProbePool(Probe probe, unsigned workers)
    : m_probe(std::move(probe)), m_nWorkers(workers > 0 ? workers : platform::usableCores()) {
    platform::keepFreedMemoryForReuse();
}

std::size_t ProbePool::ProbeAll(const std::vector<std::string>& paths, const Take& take,
                                const std::atomic<bool>* cancel) const {
    const auto cancelled = [cancel] { return cancel != nullptr && cancel->load(); };
    std::size_t taken = 0;
    // With one worker, or at most one path (none included), the loop below runs on the asking
    // thread, and an exception from the probe or take passes straight out.
    const std::size_t threads = std::min<std::size_t>(m_nWorkers, paths.size());
    if (threads <= 1) {
        // One core: probed on the asking thread, one file after another.
        for (std::size_t i = 0; i < paths.size() && !cancelled(); ++i) {
            ProbedSource probed = m_probe(paths[i]);
            if (!take(i, probed)) {
                break;
            }
            ++taken;
        }
        return taken;
    }

    Round round(paths.size());
    // Set before any thread starts, so the caller's wait cannot see zero before a worker has run.
    round.running = static_cast<unsigned>(threads);
    const auto work = [&] {
        for (;;) {
            if (round.stop || cancelled()) {
                break;
            }
            // fetch_add gives each index to exactly one thread; an index past the end just ends
            // that thread.
            const std::size_t i = round.next.fetch_add(1);
            if (i >= paths.size()) {
                break;
            }
            ProbedSource probed;
            std::exception_ptr error;
            try {
                probed = m_probe(paths[i]);
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard guard(round.lock);
                round.results[i] = std::move(probed);
                round.errors[i] = error;
                round.done[i] = 1;
            }
            round.changed.notify_one();
        }
        {
            std::lock_guard guard(round.lock);
            --round.running;
        }
        round.changed.notify_one();
    };
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t) {
        pool.emplace_back(work);
    }
    std::exception_ptr error;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        ProbedSource probed;
        {
            std::unique_lock guard(round.lock);
            // Every file a thread began is done before that thread ends, so a file still
            // not done once no thread runs was never begun.
            round.changed.wait(guard, [&] { return round.done[i] != 0 || round.running == 0; });
            if (round.done[i] == 0) {
                break;
            }
            error = round.errors[i];
            probed = std::move(round.results[i]);
        }
        // A probe error ends the hand-over at its index; it is rethrown only after all threads
        // have joined.
        if (error != nullptr) {
            break;
        }
        bool goOn = false;
        try {
            goOn = take(i, probed);
        } catch (...) {
            error = std::current_exception();
        }
        if (!goOn) {
            break;
        }
        ++taken;
    }
    // Workers test stop before claiming a new index, so those still probing finish their current
    // file and end; join waits for them.
    round.stop = true;
    for (std::thread& thread : pool) {
        thread.join();
    }
    if (error != nullptr) {
        std::rethrow_exception(error);
    }
    return taken;
}
