#pragma once

#include <functional>
#include <mutex>
#include <optional>

// Seconds on a steady clock that stands still while the batch is paused, so that a batch's
// and a row's elapsed time, speed and time left count only the time they converted. Safe
// from any thread.
class BatchClock {
public:
    // Seconds on a steady clock, for a clock driven by another source (the tests).
    using Source = std::function<double()>;

    BatchClock();
    explicit BatchClock(Source source);

    double Now() const;
    // From now on the clock stands still, until Resume.
    void Pause();
    void Resume();
    bool IsPaused() const;

private:
    Source m_source;
    mutable std::mutex m_lock;
    double m_dPausedTotal = 0;
    std::optional<double> m_pausedSince;
};
