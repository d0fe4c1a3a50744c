#pragma once
// reelsmith-cli's program: the engine, the profiles, the task list and the worker with the
// terminal as their face.

#include "COMMON/CTavixMediaCntl.h"
#include "COMMON/EncoderSetup.h"
#include "batch/ConversionWorker.h"
#include "batch/TaskList.h"
#include "cli/CliOptions.h"
#include "cli/TerminalFace.h"
#include "platform/FolderWatch.h"
#include "profiles/CProfilePanel.h"

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Exit codes.
constexpr int EXIT_ALL_COMPLETED = 0;
constexpr int EXIT_SOME_FAILED = 1;
constexpr int EXIT_USAGE = 2;

class CliApplication {
public:
    CliApplication(std::ostream& out, std::ostream& err, bool live);

    // --list-profiles, --show-profile: the exit code.
    int ListProfiles();
    // Says once on the error stream which profile files share a name, and which one is used.
    void NoteNameClashes();
    int ShowProfile(const std::string& name);
    // --version; and the settings --help names (the output folder used without -o).
    int ShowVersion();
    int ShowDefaults();

    // Adds the files and starts the batch. Answers -1 when the batch runs, otherwise the
    // exit code (a usage error, nothing that could be converted, or a stop). stopRequested
    // is asked before each file is added: true ends the adding and no row starts.
    int StartConvert(const CliOptions& options, const std::function<bool()>& stopRequested = {});
    bool IsBatchRunning() const { return m_worker.IsBusy(); }
    // Called on the batch's thread once IsBatchRunning answers false.
    void OnBatchEnded(std::function<void()> handler) {
        m_worker.SetBatchEndedHandler(std::move(handler));
    }
    // The Stop command.
    void Stop() { m_worker.StopBatch(); }
    // A terminal's Ctrl+Z: the batch pauses (its converters with it) until Resume.
    bool Pause() { return m_worker.PauseBatch(); }
    void Resume() { m_worker.ResumeBatch(); }
    // Waits for the batch and answers the exit code: 1 also when a file was stopped. While
    // watching, 0 when no file failed or could not be read, in any batch so far.
    int FinishConvert();

    // --watch: whether the folders given are watched (from before their files were listed,
    // so that nothing arriving meanwhile is missed).
    bool IsWatching() const { return m_pWatch != nullptr; }
    // Waits at most timeoutMs for files that became complete in the watched folders, and
    // queues the videos among them (hidden and partial files are left alone).
    void CollectArrivals(int timeoutMs);
    // When no batch runs: the batch that just ended is counted and cleared, and the queued
    // files become the next batch. Answers whether one started.
    bool StartQueuedBatch();
    // No more files are taken from the watched folders.
    void StopWatching() { m_pWatch.reset(); }
    // The exit status of a watch ended now: 0 when no file failed or could not be read.
    int WatchEndStatus() const;
    // The program ends at once: nothing more is printed and no further row starts.
    void Abandon();
    // Removes what the running conversion has written so far; once its converter is gone.
    void RemoveLeftovers() { m_worker.RemoveLeftovers(); }
    // Waits for the batch's thread; once abandoned and without converters it ends at once.
    void WaitForWorker() { m_worker.Wait(); }

    TerminalFace& Face() { return m_face; }
    // Tells the batch as JSON lines to `out` as well.
    void ReportAsJsonLines(std::ostream& out);

private:
    // A file to add: its full path, its profile's listed name and its subfolder of the
    // output folder ("" when the tree is not kept).
    struct Source {
        std::string path;
        std::string profile;
        std::string subfolder;
    };

    // The listed name that `name` stands for (exact, else without regard to case).
    std::string ResolveProfileName(const std::string& name) const;
    bool InitEngine();
    // Adds the files as rows; false when a stop came first.
    bool AddSources(const std::vector<Source>& sources, const std::function<bool()>& stopRequested);
    // Starts the batch over the rows added; answers -1 when it runs, else the exit code.
    int BeginBatch();
    // Counts the rows of the batch that ended (once) and tells them when a report is made,
    // with this exit status (negative: the watch's own, 1 once anything failed).
    void CountRows(int exitStatus);

    std::ostream& m_out;
    std::ostream& m_err;
    EncoderSetup m_setup{};
    CTavixMediaCntl m_facade;
    CProfilePanel m_profiles;
    TaskList m_list;
    TerminalFace m_face;
    ConversionWorker m_worker;
    bool m_bSomeRejected = false;
    int m_nRejected = 0;
    std::unique_ptr<JsonLinesReport> m_pReport;
    // What a batch is started with.
    std::vector<std::pair<std::string, std::string>> m_settings;
    int m_nJobs = 1;
    bool m_bStopOnFailure = false;
    bool m_bSkipExisting = false;
    bool m_bReplaceExisting = false;
    bool m_bKeepTree = false;
    std::string m_szOutputFolder;
    // --watch: the folders watched with the profile of each, the files that arrived and
    // wait for a batch, and whether any file failed or could not be read so far.
    std::unique_ptr<platform::FolderWatch> m_pWatch;
    std::map<std::string, std::string> m_watchProfiles;
    std::vector<Source> m_queued;
    bool m_bWatchMode = false;
    bool m_bAnyFailed = false;
    bool m_bBatchCounted = true;
};
