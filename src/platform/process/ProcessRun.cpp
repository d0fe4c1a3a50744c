/*
 * Runs one child on the calling thread. run starts it, makes a Source for each open output stream
 * and enters loop. Each round of the loop collects the child if it can, applies the stop request,
 * the deadline and escalation, then polls until the nearest timed step. stop, escalate and abandon
 * share m_stopTime, m_terminated and m_outcome with the loop, so a stop begun in a callback is
 * carried on by later rounds.
 */
#include "platform/process/ProcessRun.h"

#include "platform/process/StopRequest.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <unistd.h>

namespace process {

namespace {

using Clock = std::chrono::steady_clock;

// Without a pidfd the child's end is looked for at this pace.
constexpr std::chrono::milliseconds kExitLookPeriod{20};

// Rounds up, so poll never wakes early, and clamps to 0..1000000 ms: 2.3 ms left gives 3, and a
// time already past gives 0.
int millisecondsUntil(Clock::time_point when, Clock::time_point now) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1'000'000));
}

} // namespace

void ProcessRun::onTick(std::chrono::milliseconds period, std::function<void()> callback) {
    m_tickPeriod = period;
    m_onTick = std::move(callback);
}

void ProcessRun::watch(int fd, std::function<bool()> onReadable) {
    m_watches.push_back({fd, std::move(onReadable)});
}

RunOutcome ProcessRun::run() {
    // Clears what an earlier run of this object left, so the outcome and stop state start fresh.
    m_outcome = RunOutcome{};
    m_stopTime.reset();
    m_terminated = false;
    if (m_stopRequest != nullptr && m_stopRequest->requested()) {
        m_outcome.stoppedBeforeStart = true;
        m_outcome.stopped = true;
        return m_outcome;
    }
    if (!m_child.start(m_options)) {
        m_outcome.startError = m_child.startError();
        return m_outcome;
    }
    m_outcome.started = true;
    // Indexes 0, 1 and 2 pair output, error and progress with their handlers. A closed stream gets
    // no Source, and only a Terminal standard output is marked, so that its EIO counts as an end.
    m_sources.clear();
    Descriptor* fds[3] = {&m_child.output(), &m_child.error(), &m_child.progress()};
    for (int i = 0; i < 3; ++i) {
        if (fds[i]->isOpen()) {
            m_sources.push_back({fds[i], &m_handlers[i], LineSplitter(m_handlers[i].rules),
                                 i == 0 && m_options.output == Stream::Terminal});
        }
    }
    try {
        if (m_onStarted) {
            m_onStarted(m_child);
        }
        loop();
    } catch (...) {
        m_child.endAfterGrace(m_abandonGrace);
        throw;
    }
    m_outcome.status = m_child.exitStatus().value_or(ExitStatus{});
    return m_outcome;
}

void ProcessRun::stop() {
    if (m_stopTime) {
        return;
    }
    m_stopTime = Clock::now();
    m_outcome.stopped = true;
    if (m_policy.ask) {
        m_policy.ask(m_child);
    } else {
        m_child.signal(SIGINT);
    }
    // Escalating at once lets a zero grace act now: killAfterGrace(0) sends SIGKILL within this
    // call.
    escalate(*m_stopTime);
}

void ProcessRun::abandon() {
    if (m_child.running()) {
        m_child.signal(SIGKILL);
        m_outcome.killed = true;
    }
    m_child.input().reset();
}

void ProcessRun::escalate(Clock::time_point now) {
    if (!m_stopTime || !m_child.running() || m_outcome.killed) {
        return;
    }
    const auto waited = now - *m_stopTime;
    // SIGKILL is checked first, so when killAfter is not above terminateAfter, as with
    // killAfterGrace, no SIGTERM is sent. With 3000 and 10000 ms, SIGTERM goes at 3 s and SIGKILL
    // at 10 s.
    if (waited >= m_policy.killAfter) {
        m_child.signal(SIGKILL);
        m_outcome.killed = true;
    } else if (!m_terminated && waited >= m_policy.terminateAfter) {
        m_child.signal(SIGTERM);
        m_terminated = true;
    }
}

void ProcessRun::stopReadingOutput() {
    for (Source& source : m_sources) {
        // The Source stays but is no longer polled, and its splitter's unfinished line is never
        // sent.
        if (source.fd == &m_child.output()) {
            source.fd->reset();
        }
    }
}

void ProcessRun::endSource(Source& source) {
    // Only line handlers get the unfinished last line; a chunk handler holds nothing back.
    if (source.handler->onLine) {
        source.splitter.finish(source.handler->onLine);
    }
    source.fd->reset();
}

void ProcessRun::readFrom(Source& source) {
    char buffer[65536];
    // readSize is kept between 1 and the buffer's size: 0 reads 1 byte, and 100000 reads 65536.
    const std::size_t size = std::clamp<std::size_t>(source.handler->readSize, 1, sizeof buffer);
    const ssize_t n = ::read(source.fd->get(), buffer, size);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    if (n <= 0) {
        // A pseudo-terminal answers EIO once the child is gone, so that counts as a plain end, not
        // a read error.
        if (n < 0 && !(source.terminal && errno == EIO)) {
            m_outcome.readError = errno;
        }
        endSource(source);
        return;
    }
    const std::string_view chunk(buffer, static_cast<std::size_t>(n));
    // onChunk takes precedence; when it answers false, the stream closes without a final line.
    if (source.handler->onChunk) {
        if (!source.handler->onChunk(chunk)) {
            source.fd->reset();
        }
    } else if (source.handler->onLine) {
        source.splitter.add(chunk, source.handler->onLine);
    }
}

void ProcessRun::loop() {
    const Clock::time_point started = Clock::now();
    const bool hasDeadline = m_deadlineAfter.has_value();
    const Clock::time_point deadline =
        started + m_deadlineAfter.value_or(std::chrono::milliseconds(0));
    Clock::time_point nextTick = started + m_tickPeriod;
    std::vector<pollfd> polled;
    // Watch i is stored as -3 - i: watch 1 becomes -4, and -3 - (-4) gives 1 back.
    std::vector<int> kinds; // index into m_sources, or -1 exit, -2 stop, -3 - watch index
    for (;;) {
        const bool streamsOpen = std::any_of(m_sources.begin(), m_sources.end(),
                                             [](const Source& s) { return s.fd->isOpen(); });
        if (m_child.running()) {
            m_child.tryCollect();
        }
        // Both must hold: output still arriving after the child is collected keeps the loop
        // reading.
        if (!m_child.running() && !streamsOpen) {
            return;
        }
        Clock::time_point now = Clock::now();
        if (!m_stopTime && m_stopRequest != nullptr && m_stopRequest->requested()) {
            stop();
        }
        if (hasDeadline && now >= deadline && !m_outcome.timedOut) {
            m_outcome.timedOut = true;
            stop();
        }
        escalate(now);

        polled.clear();
        kinds.clear();
        for (std::size_t i = 0; i < m_sources.size(); ++i) {
            if (m_sources[i].fd->isOpen()) {
                polled.push_back({m_sources[i].fd->get(), POLLIN, 0});
                kinds.push_back(static_cast<int>(i));
            }
        }
        const bool lookForExit = m_child.running();
        if (lookForExit && m_child.exitHandle() >= 0) {
            polled.push_back({m_child.exitHandle(), POLLIN, 0});
            kinds.push_back(-1);
        }
        if (!m_stopTime && m_stopRequest != nullptr && m_stopRequest->wakeHandle() >= 0) {
            polled.push_back({m_stopRequest->wakeHandle(), POLLIN, 0});
            kinds.push_back(-2);
        }
        for (std::size_t i = 0; i < m_watches.size(); ++i) {
            polled.push_back({m_watches[i].fd, POLLIN, 0});
            kinds.push_back(-3 - static_cast<int>(i));
        }

        // -1 blocks until something is ready; limitTo keeps the nearest time, so a tick due in 40
        // ms and a deadline in 15 ms give 15.
        int timeout = -1;
        const auto limitTo = [&timeout, now](Clock::time_point when) {
            const int ms = millisecondsUntil(when, now);
            timeout = timeout < 0 ? ms : std::min(timeout, ms);
        };
        if (m_onTick) {
            limitTo(nextTick);
        }
        if (hasDeadline && !m_outcome.timedOut) {
            limitTo(deadline);
        }
        // Wakes for the next escalation step: the nearer of the two limits before SIGTERM, and
        // killAfter after it.
        if (m_stopTime && lookForExit && !m_outcome.killed) {
            limitTo(*m_stopTime + (m_terminated
                                       ? m_policy.killAfter
                                       : std::min(m_policy.terminateAfter, m_policy.killAfter)));
        }
        // Without an exit handle, the child's end is only seen by looking for it, every 20 ms.
        if (lookForExit && m_child.exitHandle() < 0) {
            limitTo(now + kExitLookPeriod);
        }
        const int ready = ::poll(polled.data(), polled.size(), timeout);
        // Any poll failure other than an interruption ends the run at once, and the child gets no
        // grace.
        if (ready < 0 && errno != EINTR) {
            m_outcome.readError = errno;
            m_child.endAfterGrace(std::chrono::milliseconds(0));
            return;
        }
        for (std::size_t i = 0; ready > 0 && i < polled.size(); ++i) {
            if (polled[i].revents == 0) {
                continue;
            }
            const int kind = kinds[i];
            if (kind >= 0) {
                // A callback earlier in this round may have closed this stream, as
                // stopReadingOutput does.
                if (m_sources[static_cast<std::size_t>(kind)].fd->isOpen()) {
                    readFrom(m_sources[static_cast<std::size_t>(kind)]);
                }
            } else if (kind == -1) {
                m_child.tryCollect();
            } else if (kind == -2) {
                // This only empties the handle; the stop itself starts at the top of the next
                // round.
                m_stopRequest->drainWake();
            } else {
                const std::size_t w = static_cast<std::size_t>(-3 - kind);
                if (!m_watches[w].onReadable()) {
                    m_watches.erase(m_watches.begin() + static_cast<std::ptrdiff_t>(w));
                    break; // the indexes after it have moved; the next round polls again
                }
            }
        }
        if (m_onTick && Clock::now() >= nextTick) {
            // Counting from now keeps a late tick from bringing a burst: with a 100 ms period, a
            // tick handled at 130 ms sets the next for 230 ms.
            nextTick = Clock::now() + m_tickPeriod;
            m_onTick();
        }
    }
}

} // namespace process
