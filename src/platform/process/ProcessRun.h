#pragma once
// Runs one child to its end in a poll loop on the calling thread: its output streams go to
// line (or chunk) callbacks, the caller's own descriptors can be watched alongside, a tick
// comes at a set pace, and a stop follows one policy: asked, then SIGTERM, then SIGKILL.
// The run ends once the child's streams have ended and the child has been collected.

#include "platform/process/ChildProcess.h"
#include "platform/process/LineSplitter.h"
#include "platform/process/StopPolicy.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace process {

class StopRequest;

// What is done with one of the child's output streams.
struct StreamHandler {
    LineRules rules = LineRules::Text;
    // Each whole line, without its end; an unfinished last line when the stream ends.
    std::function<void(std::string_view)> onLine;
    // Each read as it came, instead of lines. Answering false stops reading the stream.
    std::function<bool(std::string_view)> onChunk;
    std::size_t readSize = 4096;

    static StreamHandler lines(LineRules rules, std::function<void(std::string_view)> onLine) {
        StreamHandler handler;
        handler.rules = rules;
        handler.onLine = std::move(onLine);
        return handler;
    }
};

struct RunOutcome {
    bool started = false;
    int startError = 0;              // why it could not start (an errno value)
    bool stoppedBeforeStart = false; // a stop came first: the child was never started
    bool stopped = false;            // a stop was asked for, before or during the run
    bool timedOut = false;           // the deadline passed (and the child was stopped)
    bool killed = false;             // it had to be killed
    int readError = 0;               // a read of its output that failed (an errno value)
    ExitStatus status;
};

class ProcessRun {
public:
    explicit ProcessRun(LaunchOptions options) : m_options(std::move(options)) {}

    void onOutput(StreamHandler handler) { m_handlers[0] = std::move(handler); }
    void onError(StreamHandler handler) { m_handlers[1] = std::move(handler); }
    void onProgress(StreamHandler handler) { m_handlers[2] = std::move(handler); }
    // Called once the child runs, before anything of it is read.
    void onStarted(std::function<void(ChildProcess&)> callback) {
        m_onStarted = std::move(callback);
    }
    // Called at least every `period` while the child runs.
    void onTick(std::chrono::milliseconds period, std::function<void()> callback);
    // Watches one of the caller's descriptors; the callback answers whether to go on.
    void watch(int fd, std::function<bool()> onReadable);
    void setStopPolicy(StopPolicy policy) { m_policy = std::move(policy); }
    // A stop that other threads can ask for; one asked before the run keeps the child from
    // starting.
    void setStopRequest(StopRequest* request) { m_stopRequest = request; }
    // From the start: once passed, the child is stopped as the policy says.
    void setDeadline(std::chrono::milliseconds fromStart) { m_deadlineAfter = fromStart; }
    // How long a child whose callbacks failed gets to go once its pipes are closed.
    void setAbandonGrace(std::chrono::milliseconds grace) { m_abandonGrace = grace; }

    // Starts the child and runs it to its end. A callback's exception ends the run: the
    // child's pipes close, it gets the abandon grace, is killed if still there, and the
    // exception goes on to the caller.
    RunOutcome run();

    // For the callbacks, on the run's thread:
    // starts the stop policy (once);
    void stop();
    // ends the child at once;
    void abandon();
    // stops reading the child's standard output (what it writes then is lost);
    void stopReadingOutput();
    bool stopping() const { return m_stopTime.has_value(); }
    ChildProcess& child() { return m_child; }

private:
    struct Source {
        Descriptor* fd = nullptr;
        StreamHandler* handler = nullptr;
        LineSplitter splitter;
        bool terminal = false; // a pseudo-terminal, which ends with EIO once the child has gone
    };
    struct Watch {
        int fd;
        std::function<bool()> onReadable;
    };

    void loop();
    void escalate(std::chrono::steady_clock::time_point now);
    void readFrom(Source& source);
    void endSource(Source& source);

    LaunchOptions m_options;
    StreamHandler m_handlers[3];
    std::function<void(ChildProcess&)> m_onStarted;
    std::chrono::milliseconds m_tickPeriod{-1};
    std::function<void()> m_onTick;
    std::vector<Watch> m_watches;
    StopPolicy m_policy;
    StopRequest* m_stopRequest = nullptr;
    std::optional<std::chrono::milliseconds> m_deadlineAfter;
    std::chrono::milliseconds m_abandonGrace = kAbandonGrace;

    ChildProcess m_child;
    std::vector<Source> m_sources;
    RunOutcome m_outcome;
    std::optional<std::chrono::steady_clock::time_point> m_stopTime;
    bool m_terminated = false;
};

} // namespace process
