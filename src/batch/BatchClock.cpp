/*
 * A pausable clock: Now is the source's time minus all paused spans, frozen at the pause moment
 * while paused; every member takes the lock.
 */
#include "batch/BatchClock.h"

#include <chrono>

BatchClock::BatchClock()
    : BatchClock([] {
          return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
              .count();
      }) {}

BatchClock::BatchClock(Source source) : m_source(std::move(source)) {}

double BatchClock::Now() const {
    std::lock_guard guard(m_lock);
    // Example: paused at 10 and resumed at 15, the total is 5, so a source reading of 20 gives 15.
    return m_pausedSince.value_or(m_source()) - m_dPausedTotal;
}

void BatchClock::Pause() {
    std::lock_guard guard(m_lock);
    if (!m_pausedSince) {
        m_pausedSince = m_source();
    }
}

void BatchClock::Resume() {
    std::lock_guard guard(m_lock);
    if (m_pausedSince) {
        m_dPausedTotal += m_source() - *m_pausedSince;
        m_pausedSince.reset();
    }
}

bool BatchClock::IsPaused() const {
    std::lock_guard guard(m_lock);
    return m_pausedSince.has_value();
}
