/*
 * Keeps a locked list of started children and sends SIGSTOP or SIGCONT to each one's group, or to
 * the child alone when its group is 0. The paused flag makes a repeated pause or resume send
 * nothing.
 */
#include "platform/process/PauseSwitch.h"

#include <algorithm>
#include <csignal>

namespace process {

void PauseSwitch::pause() {
    std::lock_guard guard(m_lock);
    if (!m_bPaused) {
        m_bPaused = true;
        signalAll(SIGSTOP);
    }
}

void PauseSwitch::resume() {
    std::lock_guard guard(m_lock);
    if (m_bPaused) {
        m_bPaused = false;
        signalAll(SIGCONT);
    }
}

bool PauseSwitch::paused() const {
    std::lock_guard guard(m_lock);
    return m_bPaused;
}

void PauseSwitch::attach(int pid, int group) {
    std::lock_guard guard(m_lock);
    m_children.emplace_back(pid, group);
    if (m_bPaused) {
        ::kill(group != 0 ? -group : pid, SIGSTOP);
    }
}

void PauseSwitch::detach(int pid) {
    std::lock_guard guard(m_lock);
    forget(pid);
}

void PauseSwitch::forget(int pid) {
    std::erase_if(m_children, [pid](const auto& child) { return child.first == pid; });
}

// The caller holds m_lock. A negative number given to kill addresses a whole process group.
void PauseSwitch::signalAll(int sig) {
    for (const auto& [pid, group] : m_children) {
        ::kill(group != 0 ? -group : pid, sig);
    }
}

} // namespace process
