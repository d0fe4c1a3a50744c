#pragma once
// reelsmith-cli's program: the engine, the profiles, the task list and the worker with the
// terminal as their face.

#include "COMMON/CTavixMediaCntl.h"
#include "COMMON/EncoderSetup.h"
#include "batch/ConversionWorker.h"
#include "batch/TaskList.h"
#include "cli/CliOptions.h"
#include "cli/TerminalFace.h"
#include "profiles/CProfilePanel.h"

#include <functional>
#include <memory>
#include <ostream>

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
    // Waits for the batch and answers the exit code: 1 also when a file was stopped.
    int FinishConvert();
    // The program ends at once: nothing more is printed and no further row starts.
    void Abandon();
    // Removes what the running conversion has written so far; once its converter is gone.
    void RemoveLeftovers() { m_worker.RemoveLeftovers(); }

    TerminalFace& Face() { return m_face; }
    // Tells the batch as JSON lines to `out` as well.
    void ReportAsJsonLines(std::ostream& out);

private:
    // The listed name that `name` stands for (exact, else without regard to case).
    std::string ResolveProfileName(const std::string& name) const;
    bool InitEngine();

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
};
