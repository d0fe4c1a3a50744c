#pragma once
// A stop asked for from any thread, before or while a child runs. A run that has not started
// its child yet does not start it; one that has wakes at once and stops its child.

#include <atomic>

namespace process {

class StopRequest {
public:
    StopRequest();
    StopRequest(const StopRequest&) = delete;
    StopRequest& operator=(const StopRequest&) = delete;
    ~StopRequest();

    void request();
    // Forgets a request that no run has taken.
    void clear();
    bool requested() const { return m_requested.load(); }
    // Readable once a request came (an eventfd); the run watches it in its poll loop.
    int wakeHandle() const { return m_wake; }
    // Empties the wake handle after a wake.
    void drainWake() const;

private:
    std::atomic<bool> m_requested{false};
    int m_wake = -1;
};

} // namespace process
