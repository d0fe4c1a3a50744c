#pragma once
// Runs one console program with its standard streams on pipes, hands every output line to
// its owner, types "q" into it on request and reports its end.

#include "platform/process/PauseSwitch.h"
#include "platform/process/StopRequest.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CVideoEncoder;

// Events sent to the owner's OnProcessEvent(code, value, user value).
constexpr std::int32_t PROCESS_STOP_SENT = 996; // value 0
constexpr std::int32_t PROCESS_STARTED = 997;   // value: the child's process handle
constexpr std::int32_t PROCESS_LINE = 998;      // value: a std::string* the receiver owns
constexpr std::int32_t PROCESS_ENDED = 999;     // value: 0, or a system error code

// Takes ownership of the line carried by a PROCESS_LINE event.
inline std::unique_ptr<std::string> TakeProcessLine(std::intptr_t value) {
    return std::unique_ptr<std::string>(reinterpret_cast<std::string*>(value));
}

// Called when handling the converter's output raised an exception. A window shows a
// message box with this caption; the default writes an error entry to the event log.
using PipedProcessErrorHandler =
    std::function<void(const std::string& caption, const std::string& detail)>;
void SetPipedProcessErrorHandler(PipedProcessErrorHandler handler);

class CPipedProcess {
public:
    CPipedProcess() = default;
    CPipedProcess(const CPipedProcess&) = delete;
    CPipedProcess& operator=(const CPipedProcess&) = delete;
    ~CPipedProcess();

    // Keeps a stop that was asked for before: the run it would start is not started.
    void Init(const std::string& commandLine, CVideoEncoder* pOwner, std::int32_t nUser);
    // Starts the child and reads its output until it ends. 1 when the child was started
    // (answered after it has ended) or when a pending stop kept it from starting, 0 when
    // starting failed.
    std::int32_t bStart();
    // Types "q" and nine zero bytes into the child; answers the owner's reply to
    // PROCESS_STOP_SENT. Safe from another thread while bStart reads. A converter that has
    // not ended well after its own stop would have ended ffmpeg is told to end, then killed.
    std::int32_t Stop();
    // Forgets a stop that no run has taken yet (one asked for before a batch began).
    void ClearStop();
    // Pauses the running converter with everything it started, or lets it go on; while
    // paused, a converter that starts starts paused. Safe from any thread.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_pause.paused(); }
    // Forgets the owner when it is this one: an encoder that goes away must not be called
    // by a later stop request.
    void DetachOwner(const CVideoEncoder* pOwner);
    // The exit code of the last child once bStart has returned (128 + signal number for a
    // signal); -1 when it never ran or was not waited for, 0 when a stop kept it from
    // starting.
    int ExitCode() const { return m_nExitCode; }

    // One batch at a time runs its converters through a runner: true when the caller now
    // holds it, until it lets go.
    bool ClaimForBatch() {
        bool expected = false;
        return m_bClaimedForBatch.compare_exchange_strong(expected, true);
    }
    void ReleaseBatchClaim() { m_bClaimedForBatch = false; }

    // The line size of one read, and the stop request block.
    static constexpr std::size_t READ_CHUNK = 1024;
    static constexpr std::size_t STOP_BLOCK_SIZE = 10;

private:
    std::int32_t Run();
    std::int32_t Send(std::int32_t code, std::intptr_t value);

    std::string m_szCommandLine;
    std::atomic<CVideoEncoder*> m_pOwner{nullptr};
    // Read by a stop from another thread, as the owner is.
    std::atomic<std::int32_t> m_nUser{0};
    // Asked for from any thread; the run that takes it types the request into its child.
    process::StopRequest m_stop;
    process::PauseSwitch m_pause;
    int m_nExitCode = -1;
    std::atomic<bool> m_bClaimedForBatch{false};
};

// The one runner the ffmpeg driver uses: one conversion at a time.
CPipedProcess& ThePipedProcess();
