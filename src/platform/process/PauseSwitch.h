#pragma once
// Pauses and continues running children from any thread, each with everything in its process
// group (a converter and the ffmpeg it started stop and go on as one). A child started while
// the switch is on starts paused. The children are those whose runs were given the switch.

#include <mutex>
#include <utility>
#include <vector>

namespace process {

class PauseSwitch {
public:
    PauseSwitch() = default;
    PauseSwitch(const PauseSwitch&) = delete;
    PauseSwitch& operator=(const PauseSwitch&) = delete;

    // SIGSTOP to every attached child's group; children attached from now on start stopped.
    void pause();
    // SIGCONT to every attached child's group.
    void resume();
    bool paused() const;

    // For ChildProcess: a child that has just started (group 0: it shares ours, and only the
    // child itself is signalled). It is stopped at once while the switch is on.
    void attach(int pid, int group);
    // For ChildProcess: collects the child through `reap` (a waitpid that does not block),
    // under the switch's lock, so that no signal of the switch can reach the number once
    // the child is gone and the number may be someone else's. Answers what reap answered.
    template <typename Reap> auto collect(int pid, Reap&& reap) {
        std::lock_guard guard(m_lock);
        auto result = reap();
        if (result == pid) {
            forget(pid);
        }
        return result;
    }
    // For ChildProcess: the child was collected elsewhere (its end is unknown).
    void detach(int pid);

private:
    void forget(int pid);
    void signalAll(int sig);

    mutable std::mutex m_lock;
    bool m_bPaused = false;
    std::vector<std::pair<int, int>> m_children; // (pid, group or 0)
};

} // namespace process
