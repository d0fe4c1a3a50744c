#pragma once

#include "batch/TaskList.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Probes the files of one adding on a pool of threads, one per usable core, and hands each
// result to the thread that asked in the order the files were given, as soon as it and every
// file before it are probed. The probe must be safe to run on several threads at once.
class ProbePool {
public:
    using Probe = std::function<ProbedSource(const std::string& path)>;
    // Takes the result for paths[index] on the asking thread; false ends the adding.
    using Take = std::function<bool(std::size_t index, ProbedSource& probed)>;

    // workers: how many threads probe; 0 for one per usable core.
    explicit ProbePool(Probe probe, unsigned workers = 0);
    ProbePool(const ProbePool&) = delete;
    ProbePool& operator=(const ProbePool&) = delete;

    unsigned Workers() const { return m_nWorkers; }

    // Probes paths and hands the results to take, in order. When cancel (read by every
    // thread, set from any) becomes true, no further file is begun; the files being probed
    // then are still handed over, so what is taken is always the files given first. Returns
    // once nothing is probed any more. Answers the number of results taken.
    std::size_t ProbeAll(const std::vector<std::string>& paths, const Take& take,
                         const std::atomic<bool>* cancel = nullptr) const;

private:
    Probe m_probe;
    unsigned m_nWorkers;
};
