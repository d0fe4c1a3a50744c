#include "COMMON/CPipedProcess.h"

#include "COMMON/CVideoEncoder.h"
#include "COMMON/EventLog.h"
#include "platform/CommandLineSplitter.h"
#include "platform/SystemError.h"
#include "platform/process/ProcessRun.h"

#include <csignal>
#include <exception>
#include <mutex>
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

// The converter's own stop gives ffmpeg at most process::kKillAfter; a converter still
// there well after that hangs, and is told to end (it then keeps nothing), then killed.
constexpr auto kConverterTerminateAfter = process::kKillAfter + process::kTerminateAfter;
constexpr auto kConverterKillAfter = 2 * process::kKillAfter;

} // namespace

void SetPipedProcessErrorHandler(PipedProcessErrorHandler handler) {
    std::lock_guard lock(g_handlerLock);
    g_errorHandler = handler ? std::move(handler) : DefaultErrorHandler;
}

CPipedProcess& ThePipedProcess() {
    static CPipedProcess runner;
    return runner;
}

CPipedProcess::~CPipedProcess() = default;

void CPipedProcess::Init(const std::string& commandLine, CVideoEncoder* pOwner,
                         std::int32_t nUser) {
    m_szCommandLine = commandLine;
    // The user value first: a stop that sees the new owner sees its value too.
    m_nUser = nUser;
    m_pOwner = pOwner;
    // A stop asked for before this run began still holds: it ends the run before it starts.
    m_nExitCode = -1;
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
    try {
        return Run();
    } catch (const std::exception& e) {
        ReportReadLoopFailure(e.what());
    } catch (...) {
        ReportReadLoopFailure({});
    }
    return 1;
}

std::int32_t CPipedProcess::Run() {
    process::LaunchOptions options;
    options.argv = platform::splitCommandLine(m_szCommandLine);
    options.input = process::Stream::Pipe;
    // Output and error share one pipe.
    options.output = process::Stream::Pipe;
    options.error = process::Stream::Output;
    // A converter whose caller is gone removes its partial file: it is told, never killed.
    options.deathSignal = SIGTERM;
    // Paused and continued as one with the ffmpeg it runs, which shares its group.
    options.pauseSwitch = &m_pause;

    process::ProcessRun run(std::move(options));
    run.setStopRequest(&m_stop);
    process::StopPolicy policy;
    policy.ask = [](process::ChildProcess& child) {
        const char block[STOP_BLOCK_SIZE] = {'q'};
        child.writeInput(std::string_view(block, sizeof block));
    };
    policy.terminateAfter = kConverterTerminateAfter;
    policy.killAfter = kConverterKillAfter;
    run.setStopPolicy(std::move(policy));
    run.onStarted([this](process::ChildProcess& child) {
        if (CVideoEncoder* owner = m_pOwner; owner != nullptr) {
            owner->SetProcessHandle(child.pid());
        }
        Send(PROCESS_STARTED, child.pid());
    });
    process::StreamHandler lines;
    lines.rules = process::LineRules::Text;
    lines.readSize = READ_CHUNK;
    lines.onLine = [this](std::string_view line) {
        auto text = std::make_unique<std::string>(line);
        Send(PROCESS_LINE, reinterpret_cast<std::intptr_t>(text.release()));
    };
    run.onOutput(std::move(lines));

    const process::RunOutcome outcome = run.run();
    if (outcome.stoppedBeforeStart) {
        // The stop is spent on this run, which never started; as after any stop, no end
        // report follows, and the run counts as one that ended on its stop.
        m_stop.clear();
        m_nExitCode = 0;
        return 1;
    }
    if (!outcome.started) {
        const int error = outcome.startError;
        try {
            Send(PROCESS_ENDED, error);
        } catch (const std::exception& e) {
            ReportReadLoopFailure(e.what());
        } catch (...) {
            ReportReadLoopFailure({});
        }
        platform::setLastSystemError(error);
        return 0;
    }
    m_nExitCode = outcome.status.combined();
    if (!m_stop.requested()) {
        Send(PROCESS_ENDED, outcome.readError);
    }
    m_stop.clear();
    return 1;
}

void CPipedProcess::ClearStop() {
    m_stop.clear();
}

void CPipedProcess::SetPaused(bool paused) {
    if (paused) {
        m_pause.pause();
    } else {
        m_pause.resume();
    }
}

std::int32_t CPipedProcess::Stop() {
    // The request goes up first, so that a child quitting at once on it can never slip its
    // end report through.
    m_stop.request();
    return Send(PROCESS_STOP_SENT, 0);
}
