#pragma once
// The conversion worker: converts the checked rows of the task list one after another on a
// thread of its own at idle priority, and reaches its face only through BatchFace.

#include "COMMON/EncoderSetup.h"
#include "batch/BatchClock.h"
#include "batch/BatchFace.h"
#include "batch/BatchSettings.h"
#include "batch/ConversionLane.h"
#include "batch/SerializedBatchFace.h"
#include "batch/TargetNaming.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class CTavixMediaCntl;

// Batch states.
constexpr int BATCH_NOT_RUNNING = 0;
constexpr int BATCH_RUNNING = 1;
constexpr int BATCH_ENDED = 4;

constexpr const char* NO_SELECTED_FILE_MESSAGE = "There is no selected file in list! ";
constexpr const char* STOP_QUESTION = "  Stop the video convert operation?   ";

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

    // Called on the batch thread once a batch has ended and IsBusy answers false, so that
    // a program waiting for that moment need not look again and again.
    void SetBatchEndedHandler(std::function<void()> handler) {
        m_onBatchEnded = std::move(handler);
    }

    // The Start command: checks the list and starts the worker thread. False when no batch
    // started: no rows, no checked row (after the warning), or a batch already running.
    bool StartBatch(const BatchSettings& settings);
    // The Stop command: after the question while a batch runs, asks the running conversion
    // to end; the next checked row becomes "Abort".
    void StopBatch();
    // The Stop command without the question (a terminal's Ctrl-C is its own confirmation).
    // A paused batch goes on first, so that its converters can hear the stop.
    void RequestStop();
    // Pauses the running batch: every converter stops where it is with everything it
    // started, no further row begins and the batch's clock stands still. False when no
    // batch runs, it is paused already or a stop was asked for.
    bool PauseBatch();
    // The paused batch goes on where it was. False when it was not paused.
    bool ResumeBatch();
    bool IsPaused() const;
    // The batch's time, paused time left out: the clock every face measures the batch by.
    const BatchClock& Clock() const { return m_clock; }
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
    // The progress callback of a lane with a facade of its own: user is the lane.
    static void OnLaneProgress(std::int32_t nPercent, void* pUser);

private:
    enum class RowEnd { Completed, Skipped, Stopped, Incomplete, Failed, Aborted };

    void ConvertThreadProc();
    // The face the batch talks to: the owner's, or one call at a time when several rows
    // convert at once.
    BatchFace& Face() { return *m_pBatchFace; }
    // Makes the lanes of a batch that converts `count` rows at once.
    void MakeLanes(int count);
    // Converts rows as they come until none is left or the batch ends.
    void RunLane(ConversionLane& lane);
    // Pauses or lets go on every lane's converter.
    void SetConvertersPaused(bool paused);
    // Lifts a pause under the pause lock; answers whether there was one.
    bool LiftPause();
    // Returns once the batch is not paused, or a stop was asked for.
    void WaitWhilePaused();
    // The next checked row to convert, in list order; -1 when the batch goes no further.
    // A stop asked for makes the next checked row "Abort" and ends the batch.
    int TakeNextRow();
    void EndRows();
    // The row's conversion is over in the given state; the batch's summary counts it.
    // reason: why it did not end converted whole, short; details: what the row shows of it
    // (its whole message), when longer.
    void EndRow(int row, RowState state, double stoppedAt = 0, const std::string& reason = {},
                const std::string& details = {});
    // Steps of one checked row.
    RowEnd ConvertRow(ConversionLane& lane, int row);
    // Makes the output folder once per batch; answers why it is not there now, else empty.
    std::string MakeOutputFolder();
    // Whether the file is the source of a row of the list.
    bool IsSourceOfARow(const std::string& path);
    // The row failed for the reason; message is the whole text told about it (by default the
    // converter's failure message for the reason).
    void FailRow(int row, const std::string& reason, const std::string& message);
    void FailRow(int row, const std::string& reason);
    // A failure's message: a box the batch waits for, or, when the batch goes on after
    // failures, told without waiting and gathered into the summary.
    void TellProblem(int row, const std::string& message, const std::string& caption,
                     MessageIcon icon);
    std::string RowFileName(int row);
    // Checks the finished file and gives it its name; Completed when it did, else how the
    // row ended (its state is set): it holds nothing or cannot be named.
    RowEnd KeepResult(ConversionLane& lane, int row, ConvertJob& job, const CProfile& profile,
                      const std::string& finished, const std::string& target,
                      const std::string& folder);
    bool WasProducedByThisBatch(const std::string& path) const;
    // The conversion's pending file is done with; its files are removed when asked.
    static void ForgetPending(ConversionLane& lane, bool removeFiles);
    std::string TargetFor(const ConvertJob& job, const CProfile& profile,
                          const std::string& folder) const;
    // The folder that receives a row's result: the output folder, or the row's subfolder of
    // it (made when missing).
    std::string TargetFolderFor(int row);
    // The complete result a row's earlier run left, which this batch has not counted for
    // another row yet; empty when there is none (the row converts).
    std::string FindExistingResult(const ConvertJob& job, const CProfile& profile,
                                   const std::string& folder);

    CTavixMediaCntl& m_facade;
    EncoderSetup& m_setup;
    BatchFace& m_face;
    std::atomic<int> m_nBatchState{BATCH_NOT_RUNNING};
    std::atomic<int> m_nStopRequest{0};
    std::atomic<int> m_bFailed{0};
    std::atomic<bool> m_bBusy{false};
    std::string m_szOutputFolder;
    BatchSettings m_settings;
    std::function<void()> m_onBatchEnded;
    // The row the one lane of a batch converts; the progress callback reports for it.
    std::atomic<int> m_nCurrentRow{0};
    SerializedBatchFace m_serializedFace{m_face};
    BatchFace* m_pBatchFace = &m_face;
    // The files this batch has made, which a later row never overwrites; the naming of a
    // result and this list change together.
    // The output folder is made when the first row that fits in it is about to convert, so
    // that a batch none of whose targets fits creates nothing.
    std::mutex m_folderLock;
    bool m_bFolderMade = false; // under m_folderLock
    std::mutex m_namingLock;
    std::set<std::string> m_produced;
    // The rows handed out so far, and whether the batch goes no further.
    std::mutex m_dispatchLock;
    int m_nNextRow = 0;
    bool m_bRowsEnded = false;
    BatchSummary m_summary;
    // The lanes of the running (or last) batch; the stop and the leftover removal reach
    // them from other threads.
    std::mutex m_lanesLock;
    std::vector<std::unique_ptr<ConversionLane>> m_lanes;
    std::atomic<bool> m_bAbandoned{false};
    // The pause: no row begins while it holds; the stop request is set under its lock too,
    // so that a row waiting for the pause to end hears the stop.
    mutable std::mutex m_pauseLock;
    std::condition_variable m_pauseChanged;
    bool m_bPaused = false;   // under m_pauseLock
    bool m_bPausable = false; // under m_pauseLock: from Start until the batch's rows end
    BatchClock m_clock;
    std::thread m_thread;
};
