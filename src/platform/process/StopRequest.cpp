/*
 * Pairs an atomic flag with a nonblocking eventfd: request sets the flag and adds one to the
 * counter so that a polling run wakes, and drainWake reads the counter back to zero.
 */
#include "platform/process/StopRequest.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace process {

StopRequest::StopRequest() : m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

StopRequest::~StopRequest() {
    if (m_wake >= 0) {
        ::close(m_wake);
    }
}

void StopRequest::request() {
    m_requested.store(true);
    // If eventfd failed, only the flag is set, and a run finds it when its loop next wakes.
    if (m_wake >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
    }
}

void StopRequest::clear() {
    m_requested.store(false);
    drainWake();
}

void StopRequest::drainWake() const {
    if (m_wake >= 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(m_wake, &count, sizeof count);
    }
}

} // namespace process
