#pragma once
// The conversion worker: converts the checked rows of the task list one after another on a
// thread of its own at idle priority, and reaches its face only through BatchFace.

#include "COMMON/EncoderSetup.h"
#include "batch/BatchFace.h"
#include "batch/TargetNaming.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CTavixMediaCntl;

// The row the worker is looking at; the progress callback writes into it.
extern std::atomic<int> g_nCurrentRow;

// Batch states.
constexpr int BATCH_NOT_RUNNING = 0;
constexpr int BATCH_RUNNING = 1;
constexpr int BATCH_ENDED = 4;

constexpr const char* NO_SELECTED_FILE_MESSAGE = "There is no selected file in list! ";
constexpr const char* STOP_QUESTION = "  Stop the video convert operation?   ";
constexpr const char* MISSION_ACCOMPLISHED_MESSAGE = "    Mission accomplished!        ";

class ConversionWorker {
public:
    // setup is the record the facade's encoders were set up with; the worker keeps its
    // nEncoderKind in step with the facade.
    ConversionWorker(CTavixMediaCntl& facade, EncoderSetup& setup, BatchFace& face);
    // Waits for a batch that still runs.
    ~ConversionWorker();
    ConversionWorker(const ConversionWorker&) = delete;
    ConversionWorker& operator=(const ConversionWorker&) = delete;

    // Points the set-up record's progress callback at this worker; call before the facade
    // creates its first encoder.
    void BindProgress(EncoderSetup& setup);

    // The Start command: checks the list and starts the worker thread. False when no batch
    // started: no rows, no checked row (after the warning), or a batch already running.
    bool StartBatch();
    // The Stop command: after the question while a batch runs, asks the running conversion
    // to end; the next checked row becomes "Abort".
    void StopBatch();
    // The Stop command without the question (a terminal's Ctrl-C is its own confirmation).
    void RequestStop();
    // The stop of a program that is ending: the conversion it cuts short keeps nothing,
    // not even the part a stop would keep.
    void Abandon();
    // Removes what the running conversion has written so far (its pending file and the
    // converter's partial files beside it). For a program that ends while a conversion
    // runs, once the converter has ended. Safe from any thread.
    void RemoveLeftovers();
    // The batch itself, on the calling thread.
    void RunBatch();
    // Waits until the batch thread has ended (at once when none runs).
    void Wait();

    int BatchState() const { return m_nBatchState; }
    bool HasFailed() const { return m_bFailed != 0; }
    // True from StartBatch until the batch thread has ended.
    bool IsBusy() const { return m_bBusy; }
    const std::string& OutputFolder() const { return m_szOutputFolder; }

    // The progress callback of the set-up record: user is the worker.
    static void OnConvertProgress(std::int32_t nPercent, void* pUser);

    void EnableBatchControls(bool enable);
    void ShutdownComputer();
    void OpenOutputFolder();

private:
    void ConvertThreadProc();
    // Steps of one checked row; false ends the batch.
    bool ConvertRow(int row);
    void FailRow(int row, const std::string& message);
    // Checks the finished file and gives it its name; false (after failing the row) when
    // it holds nothing or cannot be named.
    bool KeepResult(int row, ConvertJob& job, const CProfile& profile, const std::string& finished,
                    const std::string& target);
    bool WasProducedByThisBatch(const std::string& path) const;
    // The conversion's pending file is done with; its files are removed when asked.
    void ForgetPending(bool removeFiles);
    std::string TargetFor(const ConvertJob& job, const CProfile& profile) const;

    CTavixMediaCntl& m_facade;
    EncoderSetup& m_setup;
    BatchFace& m_face;
    std::atomic<int> m_nBatchState{BATCH_NOT_RUNNING};
    std::atomic<int> m_nStopRequest{0};
    std::atomic<int> m_bFailed{0};
    std::atomic<bool> m_bBusy{false};
    std::string m_szOutputFolder;
    // The files this batch has made, which a later row never overwrites.
    std::vector<std::string> m_produced;
    // The length of the last result kept, in seconds.
    double m_dLastResultLength = 0;
    std::atomic<bool> m_bAbandoned{false};
    std::mutex m_pendingLock;
    PendingTarget m_pending;
    std::thread m_thread;
};
