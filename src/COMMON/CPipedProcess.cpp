#include "COMMON/CPipedProcess.h"

#include "COMMON/CVideoEncoder.h"
#include "COMMON/EventLog.h"
#include "platform/ChildProcess.h"
#include "platform/SystemError.h"

#include <exception>
#include <stdexcept>

namespace {

void DefaultErrorHandler(const std::string& caption, const std::string& detail) {
    const std::string text = detail.empty() ? caption : caption + ": " + detail;
    WriteEventLog(EVENTLOG_ERROR_TYPE, EVENT_ID_ERROR, text.c_str());
}

std::mutex g_handlerLock;
PipedProcessErrorHandler g_errorHandler = DefaultErrorHandler;

void ReportReadLoopFailure(const std::string& detail) {
    PipedProcessErrorHandler handler;
    {
        std::lock_guard lock(g_handlerLock);
        handler = g_errorHandler;
    }
    if (handler) {
        handler("ERROR", detail);
    }
}

std::string WithoutZeroBytes(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        if (c != '\0') {
            text += c;
        }
    }
    return text;
}

// How long a child whose output handling failed may take to go after its pipes close.
constexpr int kAbandonedChildGraceMs = 5000;

} // namespace

void SetPipedProcessErrorHandler(PipedProcessErrorHandler handler) {
    std::lock_guard lock(g_handlerLock);
    g_errorHandler = handler ? std::move(handler) : DefaultErrorHandler;
}

CPipedProcess& ThePipedProcess() {
    static CPipedProcess runner;
    return runner;
}

CPipedProcess::~CPipedProcess() {
    CloseRunHandles();
}

void CPipedProcess::Init(const std::string& commandLine, CVideoEncoder* pOwner,
                         std::int32_t nUser) {
    m_szCommandLine = commandLine;
    m_pOwner = pOwner;
    m_nUser = nUser;
    // A stop asked for before this run began still holds: it ends the run before it starts.
    m_nExitCode = -1;
    m_hSync = platform::kInvalidHandle;
    m_nProcess = 0;
    m_hInputRead = platform::kInvalidHandle;
    m_hInputWriteInheritable = platform::kInvalidHandle;
    std::lock_guard lock(m_inputLock);
    m_hInputWrite = platform::kInvalidHandle;
}

void CPipedProcess::DetachOwner(const CVideoEncoder* pOwner) {
    CVideoEncoder* expected = const_cast<CVideoEncoder*>(pOwner);
    m_pOwner.compare_exchange_strong(expected, nullptr);
}

std::int32_t CPipedProcess::Send(std::int32_t code, std::intptr_t value) {
    CVideoEncoder* owner = m_pOwner;
    if (owner == nullptr) {
        if (code == PROCESS_LINE) {
            TakeProcessLine(value);
        }
        return 1;
    }
    return owner->OnProcessEvent(code, value, m_nUser);
}

std::int32_t CPipedProcess::bStart() {
    using namespace platform;
    m_hOutputRead = kInvalidHandle;
    NativeHandle outputWrite = kInvalidHandle;
    if (!createPipe(m_hOutputRead, outputWrite)) {
        return 0;
    }
    if (!createPipe(m_hInputRead, m_hInputWriteInheritable)) {
        closeHandle(m_hOutputRead);
        closeHandle(outputWrite);
        return 0;
    }
    NativeHandle inputWrite = duplicateHandle(m_hInputWriteInheritable);
    if (inputWrite == kInvalidHandle) {
        closeHandle(m_hOutputRead);
        closeHandle(outputWrite);
        closeHandle(m_hInputRead);
        closeHandle(m_hInputWriteInheritable);
        return 0;
    }
    closeHandle(m_hInputWriteInheritable);
    {
        std::lock_guard lock(m_inputLock);
        m_hInputWrite = inputWrite;
    }
    // The write end is in place before the flag is looked at: a stop that comes later finds
    // the pipe and its "q" waits there for the child, one that came earlier is seen here.
    if (m_bStopRequested != 0) {
        closeHandle(m_hOutputRead);
        closeHandle(outputWrite);
        closeHandle(m_hInputRead);
        {
            std::lock_guard lock(m_inputLock);
            closeHandle(m_hInputWrite);
        }
        // The stop is spent on this run, which never started; as after any stop, no end
        // report follows, and the run counts as one that ended on its stop.
        m_bStopRequested = 0;
        m_nExitCode = 0;
        return 1;
    }

    // Output and error share one pipe; the child gets nothing else of ours.
    ChildStreams streams;
    streams.input = m_hInputRead;
    streams.output = outputWrite;
    streams.error = outputWrite;
    m_nProcessId = startChildProcess(m_szCommandLine, streams);
    if (m_nProcessId == 0) {
        const int error = lastSystemError();
        closeHandle(m_hOutputRead);
        closeHandle(outputWrite);
        closeHandle(m_hInputRead);
        {
            std::lock_guard lock(m_inputLock);
            closeHandle(m_hInputWrite);
        }
        setLastSystemError(error);
        try {
            Send(PROCESS_ENDED, error);
        } catch (const std::exception& e) {
            ReportReadLoopFailure(e.what());
        } catch (...) {
            ReportReadLoopFailure({});
        }
        setLastSystemError(error);
        return 0;
    }

    m_hSync = openProcessForWait(m_nProcessId);
    m_nProcess = m_nProcessId;
    closeHandle(outputWrite);
    closeHandle(m_hInputRead);
    try {
        if (CVideoEncoder* owner = m_pOwner; owner != nullptr) {
            owner->SetProcessHandle(m_nProcess);
        }
        Send(PROCESS_STARTED, m_nProcess);
    } catch (const std::exception& e) {
        ReportReadLoopFailure(e.what());
        CloseRunHandles();
        return 1;
    } catch (...) {
        ReportReadLoopFailure({});
        CloseRunHandles();
        return 1;
    }
    ReadLoop();
    return 1;
}

void CPipedProcess::ReadLoop() {
    try {
        auto accumulator = std::make_unique<std::string>();
        char buffer[READ_CHUNK + 1];
        std::size_t got = 0;
        while (platform::readFromHandle(m_hOutputRead, buffer, READ_CHUNK, got) && got > 0) {
            // A zero byte in the output is dropped on its own; the text around it stays.
            const std::string chunk = WithoutZeroBytes(std::string_view(buffer, got));
            std::size_t pos = 0;
            for (;;) {
                const std::size_t lf = chunk.find('\n', pos);
                if (lf == std::string_view::npos) {
                    break;
                }
                std::string_view piece = std::string_view(chunk).substr(pos, lf - pos);
                if (!piece.empty() && piece.back() == '\r') {
                    piece.remove_suffix(1);
                }
                accumulator->append(piece);
                Send(PROCESS_LINE, reinterpret_cast<std::intptr_t>(accumulator.release()));
                accumulator = std::make_unique<std::string>();
                pos = lf + 1;
            }
            accumulator->append(chunk, pos);
        }

        const int error = platform::lastSystemError();
        std::string partial;
        const bool sentPartial = !accumulator->empty();
        if (sentPartial) {
            partial = *accumulator;
            Send(PROCESS_LINE, reinterpret_cast<std::intptr_t>(accumulator.release()));
        }
        std::intptr_t endValue = 0;
        if (error != platform::kErrorBrokenPipe) {
            endValue = error;
            if (sentPartial) {
                const std::string report = ComposeReport(
                    RUNNER_REPORT_BUFFER_SIZE, EventReport::RUNNER_READ_FAILED_FORMAT,
                    EventReport::RUNNER_MODULE, EventReport::RUNNER_PLACE, partial.c_str());
                WriteEventLog(EVENTLOG_ERROR_TYPE, EVENT_ID_ERROR, report.c_str());
            }
        }

        platform::waitForProcessExit(m_nProcessId, m_hSync, -1, &m_nExitCode);
        m_nProcessId = 0;
        CloseRunHandles();

        if (m_bStopRequested == 0) {
            Send(PROCESS_ENDED, endValue);
        }
        m_bStopRequested = 0;
    } catch (const std::exception& e) {
        ReportReadLoopFailure(e.what());
        CloseRunHandles();
    } catch (...) {
        ReportReadLoopFailure({});
        CloseRunHandles();
    }
}

void CPipedProcess::CloseRunHandles() {
    {
        std::lock_guard lock(m_inputLock);
        platform::closeHandle(m_hInputWrite);
    }
    platform::closeHandle(m_hOutputRead);
    if (m_nProcessId != 0) {
        // The output handling failed before the child ended. Its pipes are closed now, so
        // a converter notices and quits; one that does not is ended, never left behind.
        if (!platform::waitForProcessExit(m_nProcessId, m_hSync, kAbandonedChildGraceMs)) {
            platform::killProcess(m_nProcessId, m_hSync);
            platform::waitForProcessExit(m_nProcessId, m_hSync, -1);
        }
        m_nProcessId = 0;
    }
    m_nProcess = 0;
    platform::closeHandle(m_hSync);
}

void CPipedProcess::ClearStop() {
    m_bStopRequested = 0;
}

std::int32_t CPipedProcess::Stop() {
    char block[STOP_BLOCK_SIZE] = {'q'};
    // The flag goes up first, so that a child quitting at once on the request can never
    // slip its end report through.
    m_bStopRequested = 1;
    {
        std::lock_guard lock(m_inputLock);
        if (m_hInputWrite != platform::kInvalidHandle) {
            platform::writeToHandle(m_hInputWrite, block, sizeof(block));
        }
    }
    return Send(PROCESS_STOP_SENT, 0);
}
