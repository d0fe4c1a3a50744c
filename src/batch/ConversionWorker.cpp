#include "batch/ConversionWorker.h"

#include "COMMON/CTavixMediaCntl.h"
#include "COMMON/LibavMediaProbe.h"
#include "batch/AppSettings.h"
#include "batch/CompleteResult.h"
#include "batch/ConvertFailMessage.h"
#include "batch/CreateFolderPath.h"
#include "batch/FormatClock.h"
#include "batch/TargetNaming.h"
#include "batch/TaskList.h"
#include "platform/FileAccess.h"
#include "platform/ThreadPriority.h"
#include "profiles/CProfile.h"
#include "profiles/ParameterBuilder.h"
#include "profiles/TextCompare.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

namespace {

// The longest name a folder entry holds, in bytes, on the file systems a target goes to.
constexpr std::size_t kLongestFileName = 255;

void SetJobTarget(ConvertJob& job, const std::string& path) {
    std::memset(job.szTargetFile, 0, sizeof job.szTargetFile);
    path.copy(job.szTargetFile, sizeof job.szTargetFile - 1);
}

bool HasContent(const char* path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    return !ec && size != 0;
}

std::string ResolvedPath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : resolved.string();
}

bool IsSameFile(const char* a, const char* b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

} // namespace

ConversionWorker::ConversionWorker(CTavixMediaCntl& facade, EncoderSetup& setup, BatchFace& face)
    : m_facade(facade), m_setup(setup), m_face(face) {}

ConversionWorker::~ConversionWorker() {
    Wait();
}

void ConversionWorker::BindProgress(EncoderSetup& setup) {
    setup.pfnProgress = &ConversionWorker::OnConvertProgress;
    setup.pUser = this;
}

void ConversionWorker::OnConvertProgress(std::int32_t nPercent, void* pUser) {
    if (pUser == nullptr) {
        return;
    }
    auto* worker = static_cast<ConversionWorker*>(pUser);
    worker->m_face.SetProgress(worker->m_nCurrentRow, nPercent);
}

void ConversionWorker::OnLaneProgress(std::int32_t nPercent, void* pUser) {
    if (pUser == nullptr) {
        return;
    }
    auto* lane = static_cast<ConversionLane*>(pUser);
    lane->pWorker->Face().SetProgress(lane->nRow, nPercent);
}

bool ConversionWorker::StartBatch(const BatchSettings& settings) {
    // A second Start while a batch runs (or is about to) is refused.
    if (m_bBusy) {
        return false;
    }
    const int count = m_face.RowCount();
    if (count <= 0) {
        return false;
    }
    bool anyChecked = false;
    for (int i = 0; i < count && !anyChecked; ++i) {
        anyChecked = m_face.IsChecked(i);
    }
    if (!anyChecked) {
        m_face.ShowMessage(NO_SELECTED_FILE_MESSAGE, CAPTION_WARNING, MessageIcon::Warning,
                           MessageButtons::Ok);
        return false;
    }
    // The facade is this batch's until it ends; a batch elsewhere on the same runner refuses.
    if (!m_facade.ClaimBatch()) {
        return false;
    }
    m_settings = settings;
    m_settings.parallelRows = std::max(1, settings.parallelRows);
    // A stop asked for before this Start belongs to no batch; one that comes from here on
    // belongs to this one, even before its thread runs.
    {
        std::lock_guard guard(m_pauseLock);
        m_nStopRequest = 0;
        m_bPaused = false;
        m_bPausable = true;
    }
    m_bAbandoned = false;
    m_facade.ClearStop();
    m_facade.PauseConvert(false);
    m_clock.Resume();
    m_face.ClosePreview();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_bBusy = true;
    try {
        m_thread = std::thread([this] { ConvertThreadProc(); });
    } catch (...) {
        {
            std::lock_guard guard(m_pauseLock);
            m_bPausable = false;
        }
        m_bBusy = false;
        m_facade.ReleaseBatch();
        return false;
    }
    return true;
}

void ConversionWorker::ConvertThreadProc() {
    // The converter the worker starts still runs at the normal policy.
    platform::setCurrentThreadIdle();
    RunBatch();
    m_bBusy = false;
    m_facade.ReleaseBatch();
    if (m_onBatchEnded) {
        m_onBatchEnded();
    }
}

void ConversionWorker::Wait() {
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
        m_thread.join();
    }
}

void ConversionWorker::StopBatch() {
    if (m_nBatchState == BATCH_RUNNING &&
        m_face.ShowMessage(STOP_QUESTION, CAPTION_WARNING, MessageIcon::Warning,
                           MessageButtons::YesNo) == MessageAnswer::No) {
        return;
    }
    RequestStop();
}

void ConversionWorker::Abandon() {
    m_bAbandoned = true;
    RequestStop();
}

void ConversionWorker::RequestStop() {
    bool wasPaused = false;
    {
        std::lock_guard guard(m_pauseLock);
        m_nStopRequest = 1;
        wasPaused = m_bPaused;
        m_bPaused = false;
    }
    m_pauseChanged.notify_all();
    if (wasPaused) {
        // The converters go on before they are asked to stop: a stopped process hears
        // nothing, and the stop's time limits would run out while it stands.
        SetConvertersPaused(false);
        m_clock.Resume();
        m_face.BatchPaused(false);
    }
    m_facade.StopConvert();
    std::lock_guard guard(m_lanesLock);
    for (const auto& lane : m_lanes) {
        if (lane->ownFacade != nullptr) {
            lane->ownFacade->StopConvert();
        }
    }
}

bool ConversionWorker::PauseBatch() {
    {
        std::lock_guard guard(m_pauseLock);
        if (!m_bPausable || m_bPaused || m_nStopRequest == 1) {
            return false;
        }
        m_bPaused = true;
        m_clock.Pause();
        SetConvertersPaused(true);
    }
    m_face.BatchPaused(true);
    return true;
}

bool ConversionWorker::ResumeBatch() {
    if (!LiftPause()) {
        return false;
    }
    m_face.BatchPaused(false);
    return true;
}

bool ConversionWorker::LiftPause() {
    {
        std::lock_guard guard(m_pauseLock);
        if (!m_bPaused) {
            return false;
        }
        m_bPaused = false;
        SetConvertersPaused(false);
        m_clock.Resume();
    }
    m_pauseChanged.notify_all();
    return true;
}

bool ConversionWorker::IsPaused() const {
    std::lock_guard guard(m_pauseLock);
    return m_bPaused;
}

void ConversionWorker::SetConvertersPaused(bool paused) {
    m_facade.PauseConvert(paused);
    std::lock_guard guard(m_lanesLock);
    for (const auto& lane : m_lanes) {
        if (lane->ownFacade != nullptr) {
            lane->ownFacade->PauseConvert(paused);
        }
    }
}

void ConversionWorker::WaitWhilePaused() {
    std::unique_lock guard(m_pauseLock);
    m_pauseChanged.wait(guard, [this] { return !m_bPaused || m_nStopRequest == 1; });
}

void ConversionWorker::MakeLanes(int count) {
    std::lock_guard guard(m_lanesLock);
    m_lanes.clear();
    for (int i = 0; i < count; ++i) {
        auto lane = std::make_unique<ConversionLane>();
        lane->pWorker = this;
        if (count == 1) {
            lane->pFacade = &m_facade;
            lane->pSetup = &m_setup;
        } else {
            lane->ownSetup = m_setup;
            lane->ownSetup.nEncoderKind = ENCODER_KIND_FFMPEG;
            lane->ownSetup.pfnProgress = &ConversionWorker::OnLaneProgress;
            lane->ownSetup.pUser = lane.get();
            lane->ownFacade = std::make_unique<CTavixMediaCntl>();
            lane->ownFacade->GiveEncodersOwnRunners();
            // A lane whose encoder cannot be set up fails its rows in bDoConvert.
            lane->ownFacade->bInitEncoder(&lane->ownSetup);
            lane->pFacade = lane->ownFacade.get();
            lane->pSetup = &lane->ownSetup;
        }
        m_lanes.push_back(std::move(lane));
    }
}

int ConversionWorker::TakeNextRow() {
    // No row begins while the batch is paused; a lane whose row ended meanwhile waits here.
    WaitWhilePaused();
    // The face before the dispatch lock, in the order a row's end takes them (it holds the
    // face while it counts the row), so that two lanes never wait on each other.
    const auto together = m_serializedFace.Hold();
    std::lock_guard guard(m_dispatchLock);
    while (!m_bRowsEnded && m_nNextRow < Face().RowCount()) {
        const int i = m_nNextRow++;
        if (m_settings.parallelRows == 1) {
            m_nCurrentRow = i;
        }
        if (!Face().IsChecked(i)) {
            continue;
        }
        if (m_nStopRequest == 1) {
            const std::string reason = "the batch was stopped before this file began";
            Face().SetRowState(i, RowState::Abort, 0);
            Face().SetRowReason(i, reason);
            ++m_summary.aborted;
            m_summary.problems.push_back({i, RowFileName(i), RowState::Abort, 0, reason});
            m_bRowsEnded = true;
            return -1;
        }
        return i;
    }
    return -1;
}

void ConversionWorker::EndRows() {
    std::lock_guard guard(m_dispatchLock);
    m_bRowsEnded = true;
}

void ConversionWorker::EndRow(int row, RowState state, double stoppedAt, const std::string& reason,
                              const std::string& details) {
    Face().SetRowState(row, state, stoppedAt);
    if (!reason.empty() || !details.empty()) {
        Face().SetRowReason(row, details.empty() ? reason : details);
    }
    const bool problem = state == RowState::Fail || state == RowState::Stopped ||
                         state == RowState::Abort || state == RowState::Incomplete;
    const std::string name = problem ? RowFileName(row) : std::string();
    std::lock_guard guard(m_dispatchLock);
    if (problem) {
        m_summary.problems.push_back({row, name, state, stoppedAt, reason});
    }
    switch (state) {
    case RowState::Completed:
        ++m_summary.completed;
        break;
    case RowState::Stopped:
        ++m_summary.stopped;
        break;
    case RowState::Fail:
        ++m_summary.failed;
        break;
    case RowState::Abort:
        ++m_summary.aborted;
        break;
    case RowState::Skipped:
        ++m_summary.skipped;
        break;
    case RowState::Incomplete:
        ++m_summary.incomplete;
        break;
    default:
        break;
    }
}

void ConversionWorker::RunLane(ConversionLane& lane) {
    for (int row = TakeNextRow(); row >= 0; row = TakeNextRow()) {
        lane.nRow = row;
        const RowEnd end = ConvertRow(lane, row);
        if (end == RowEnd::Aborted || (end == RowEnd::Failed && !m_settings.goOnAfterFailure)) {
            EndRows();
            return;
        }
    }
}

void ConversionWorker::RunBatch() {
    // The stop request was cleared by StartBatch, before this thread began.
    m_bFailed = 0;
    m_produced.clear();
    const int parallel = m_settings.parallelRows;
    m_pBatchFace = parallel > 1 ? static_cast<BatchFace*>(&m_serializedFace) : &m_face;
    {
        std::lock_guard guard(m_dispatchLock);
        m_nNextRow = 0;
        m_bRowsEnded = false;
        m_summary = BatchSummary{};
    }
    m_face.ClosePreview();

    m_szOutputFolder = m_settings.outputFolder;
    if (m_szOutputFolder.empty()) {
        m_szOutputFolder = platform::homeFolder();
    }
    {
        std::lock_guard guard(m_folderLock);
        m_bFolderMade = false;
    }
    m_face.BatchStarted(m_szOutputFolder);

    const int selected = m_face.SelectedRow();
    if (selected >= 0) {
        if (CProfile* profile = m_face.Profile(selected)) {
            m_face.StoreEdits(profile);
        }
    }
    m_nBatchState = BATCH_RUNNING;

    // The rows this batch converts start again from Ready: what the last batch made of them
    // no longer holds. Rows it leaves alone keep their word.
    int checked = 0;
    for (int i = 0; i < m_face.RowCount(); ++i) {
        if (m_face.IsChecked(i)) {
            ++checked;
            m_face.SetRowState(i, RowState::Ready, 0);
        }
    }
    // No more lanes than rows to convert.
    const int lanes = std::max(1, std::min(parallel, checked));
    MakeLanes(lanes);
    if (lanes == 1) {
        RunLane(*m_lanes.front());
    } else {
        std::vector<std::thread> threads;
        for (const auto& lane : m_lanes) {
            ConversionLane* own = lane.get();
            try {
                threads.emplace_back([this, own] {
                    platform::setCurrentThreadIdle();
                    RunLane(*own);
                });
            } catch (...) {
                // A lane that cannot have a thread leaves its rows to the others.
            }
        }
        if (threads.empty()) {
            RunLane(*m_lanes.front());
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    m_pBatchFace = &m_face;
    {
        // Every row has ended (no lane ends while paused): nothing is left to pause.
        std::lock_guard guard(m_pauseLock);
        m_bPausable = false;
    }

    m_nBatchState = BATCH_ENDED;
    BatchSummary summary;
    {
        std::lock_guard guard(m_dispatchLock);
        summary = m_summary;
    }
    summary.notStarted =
        std::max(0, checked - summary.completed - summary.skipped - summary.stopped -
                        summary.failed - summary.aborted - summary.incomplete);
    summary.stopAsked = m_nStopRequest == 1 && !m_bAbandoned;
    summary.outputFolder = m_szOutputFolder;
    m_face.BatchEnded(summary);
}

std::string ConversionWorker::TargetFor(const ConvertJob& job, const CProfile& profile,
                                        const std::string& folder) const {
    return PlannedTargetPath(job.szSourceFile, folder, profile.szExtName,
                             m_settings.replaceExisting);
}

std::string ConversionWorker::TargetFolderFor(int row) {
    const std::string subfolder = Face().OutputSubfolder(row);
    if (subfolder.empty()) {
        return m_szOutputFolder;
    }
    std::string folder = m_szOutputFolder;
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    folder += subfolder;
    // Made without entering it: the output folder stays the current directory the
    // converters start in, whichever lane makes a subfolder. A folder that cannot be made
    // fails the row when the converter cannot write there.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

std::string ConversionWorker::FindExistingResult(const ConvertJob& job, const CProfile& profile,
                                                 const std::string& folder) {
    // The names the first run gave, in the order it gave them: the target name, then the
    // free names with a counter. A name this batch has already counted for another row (two
    // sources of one name in different folders) passes to the next.
    const std::string stem = MakeTargetStem(job.szSourceFile, folder);
    if (stem.empty()) {
        return {};
    }
    std::lock_guard guard(m_namingLock);
    for (long n = -1;; ++n) {
        std::string candidate = n < 0 ? stem + "." + profile.szExtName
                                      : stem + "-" + std::to_string(n) + "." + profile.szExtName;
        if (WasProducedByThisBatch(candidate)) {
            continue;
        }
        if (!IsCompleteResult(candidate, job.dSrcDuration)) {
            return {};
        }
        m_produced.insert(ResolvedPath(candidate));
        return candidate;
    }
}

bool ConversionWorker::WasProducedByThisBatch(const std::string& path) const {
    // Compared by the resolved path, so that another spelling of one file is found too,
    // in one look-up also when the batch has made thousands of files.
    return m_produced.count(ResolvedPath(path)) != 0;
}

void ConversionWorker::ForgetPending(ConversionLane& lane, bool removeFiles) {
    PendingTarget pending;
    {
        std::lock_guard guard(lane.pendingLock);
        pending = std::move(lane.pending);
        lane.pending = {};
    }
    if (removeFiles) {
        RemovePendingFiles(pending);
    }
}

void ConversionWorker::RemoveLeftovers() {
    std::vector<PendingTarget> leftovers;
    {
        std::lock_guard guard(m_lanesLock);
        for (const auto& lane : m_lanes) {
            std::lock_guard pendingGuard(lane->pendingLock);
            leftovers.push_back(lane->pending);
        }
    }
    for (const PendingTarget& pending : leftovers) {
        RemovePendingFiles(pending);
    }
}

void ConversionWorker::FailRow(int row, const std::string& reason, const std::string& message) {
    const auto together = m_serializedFace.Hold();
    m_bFailed = 1;
    EndRow(row, RowState::Fail, 0, reason, message);
    TellProblem(row, message, CAPTION_ERROR, MessageIcon::Error);
}

void ConversionWorker::FailRow(int row, const std::string& reason) {
    const ConvertJob* job = Face().Job(row);
    FailRow(row, reason,
            ComposeConvertFailMessage(job != nullptr ? job->szSourceFile : "", reason));
}

void ConversionWorker::TellProblem(int row, const std::string& message, const std::string& caption,
                                   MessageIcon icon) {
    if (!m_settings.goOnAfterFailure) {
        Face().ShowMessage(message, caption, icon, MessageButtons::Ok);
        return;
    }
    // The batch goes on: nobody need be there to answer, and the summary tells it again.
    {
        std::lock_guard guard(m_dispatchLock);
        m_summary.failuresUntold = true;
    }
    Face().TellRowProblem(row, message, caption, icon);
}

std::string ConversionWorker::RowFileName(int row) {
    const std::string source = Face().SourceFile(row);
    return source.empty() ? std::string() : FileNameOf(source);
}

bool ConversionWorker::IsSourceOfARow(const std::string& path) {
    // A name nothing holds yet is no row's source: the walk over every row is for a target
    // that already exists.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return false;
    }
    for (int i = 0; i < Face().RowCount(); ++i) {
        const std::string source = Face().SourceFile(i);
        if (!source.empty() && IsSameFile(path.c_str(), source.c_str())) {
            return true;
        }
    }
    return false;
}

std::string ConversionWorker::MakeOutputFolder() {
    std::lock_guard guard(m_folderLock);
    std::error_code ec;
    if (m_bFolderMade) {
        return std::filesystem::is_directory(m_szOutputFolder, ec)
                   ? std::string()
                   : "the output folder \"" + m_szOutputFolder + "\" was removed during the batch";
    }
    m_bFolderMade = true;
    CreateFolderPath(m_szOutputFolder);
    if (std::filesystem::is_directory(m_szOutputFolder, ec)) {
        return {};
    }
    // Asked once more, only for the system's word on why it cannot be made.
    std::filesystem::create_directories(m_szOutputFolder, ec);
    return "cannot make the output folder \"" + m_szOutputFolder +
           "\": " + (ec ? ec.message() : std::string("it is not a folder"));
}

ConversionWorker::RowEnd ConversionWorker::ConvertRow(ConversionLane& lane, int row) {
    ConvertJob* job = Face().Job(row);
    static const CProfile kEmptyProfile;
    const CProfile& profile =
        job != nullptr && job->pProfile != nullptr ? *job->pProfile : kEmptyProfile;
    const std::string folder = TargetFolderFor(row);
    if (m_settings.skipExisting && job != nullptr) {
        const std::string existing = FindExistingResult(*job, profile, folder);
        if (!existing.empty()) {
            SetJobTarget(*job, existing);
            EndRow(row, RowState::Skipped);
            Face().SetChecked(row, false);
            return RowEnd::Skipped;
        }
    }
    Face().SetRowState(row, RowState::Converting, 0);
    Face().SetProgress(row, 0);
    if (job == nullptr) {
        FailRow(row, "the row has no conversion job");
        return RowEnd::Failed;
    }

    const std::string target = TargetFor(*job, profile, folder);
    // A target that is the source would overwrite it while reading it, and then be judged
    // by the source's own size.
    if (!target.empty() && IsSameFile(target.c_str(), job->szSourceFile)) {
        FailRow(row, "the target is the source file itself",
                "The target \"" + target +
                    "\" is the source file itself; choose another output folder.");
        return RowEnd::Failed;
    }
    if (target.empty()) {
        SetJobTarget(*job, target);
        FailRow(row, "no target file name can be made from its name");
        return RowEnd::Failed;
    }
    // The converter writes a hidden file beside the target; a cut path would name another.
    const PendingTarget pending = MakePendingTarget(target);
    if (target.size() >= sizeof(job->szTargetFile) ||
        !PrepareJobForConversion(*job, pending.path)) {
        FailRow(row, "the target path is too long",
                "The target path for \"" + FileNameOf(job->szSourceFile) +
                    "\" is too long; choose a shorter output folder.");
        return RowEnd::Failed;
    }
    // A name longer than a folder entry holds would fail only when the finished file is
    // named, after the whole conversion.
    if (FileNameOf(target).size() > kLongestFileName) {
        SetJobTarget(*job, target);
        const std::string bytes = std::to_string(FileNameOf(target).size()) + " bytes";
        FailRow(row, "the target name is too long (" + bytes + ")",
                "The target name for \"" + FileNameOf(job->szSourceFile) + "\" is too long (" +
                    bytes + "; a file name holds at most " + std::to_string(kLongestFileName) +
                    "): give the source a shorter name.");
        return RowEnd::Failed;
    }
    if (const std::string problem = MakeOutputFolder(); !problem.empty()) {
        SetJobTarget(*job, target);
        FailRow(row, problem);
        return RowEnd::Failed;
    }

    const bool wantsRealMedia = EqualsIgnoringCase(profile.szFormat, "rm");
    std::int32_t switched = 1;
    bool called = false;
    if (wantsRealMedia && lane.pSetup->nEncoderKind != ENCODER_KIND_REALMEDIA) {
        lane.pSetup->nEncoderKind = ENCODER_KIND_REALMEDIA;
        switched = lane.pFacade->bSwitchEncoder(lane.pSetup);
        called = true;
    } else if (!wantsRealMedia && lane.pSetup->nEncoderKind == ENCODER_KIND_REALMEDIA) {
        lane.pSetup->nEncoderKind = ENCODER_KIND_FFMPEG;
        switched = lane.pFacade->bRestoreEncoder();
        called = true;
    }
    if (called && switched != 1) {
        SetJobTarget(*job, target);
        FailRow(row, "the encoder could not be switched", RESTART_MESSAGE);
        return RowEnd::Failed;
    }

    {
        std::lock_guard guard(lane.pendingLock);
        lane.pending = pending;
    }
    const bool converted = lane.pFacade->bDoConvert(job) == 1;
    const bool stopped = m_nStopRequest == 1;
    // The job names the pending file only while it converts.
    SetJobTarget(*job, target);
    // A stop that came before the converter wrote anything (it may not even have started,
    // or was cut off before it could answer well) leaves this row as one the stop reached
    // first; so does the end of the program.
    if (m_bAbandoned || (stopped && !HasContent(pending.path.c_str()))) {
        ForgetPending(lane, true);
        EndRow(row, RowState::Abort, 0,
               m_bAbandoned ? "the program ended during its conversion"
                            : "the stop came before anything was written");
        return RowEnd::Aborted;
    }
    if (!converted) {
        ForgetPending(lane, true);
        FailRow(row, job->szFailReason);
        return RowEnd::Failed;
    }
    if (const RowEnd kept = KeepResult(lane, row, *job, profile, pending.path, target, folder);
        kept != RowEnd::Completed) {
        return kept;
    }
    if (stopped) {
        // The shorter file is kept, but the row is not done: it stays checked, so that the
        // next batch converts it whole.
        EndRow(row, RowState::Stopped, lane.dLastResultLength,
               std::string("the shorter file is kept as ") + job->szTargetFile);
        return RowEnd::Stopped;
    }
    // The converter read damaged input and the result falls clearly short of the source's
    // length: what could be read is kept, but the row is not done (a file whose header only
    // states a wrong length decodes cleanly and stays Completed).
    const double expected = job->dTotalSeconds > 0 ? job->dTotalSeconds : job->dSrcDuration;
    if (job->bDamagedInput != 0 && IsClearlyShorter(lane.dLastResultLength, expected)) {
        m_bFailed = 1;
        const auto together = m_serializedFace.Hold();
        const std::string message = ComposeIncompleteMessage(
            job->szSourceFile, lane.dLastResultLength, expected, job->szTargetFile);
        EndRow(row, RowState::Incomplete, 0,
               "the source ends at " + FormatClock(static_cast<int>(lane.dLastResultLength)) +
                   " of " + FormatClock(static_cast<int>(expected)) +
                   " (damaged or incomplete); what could be read is kept as " + job->szTargetFile,
               message);
        TellProblem(row, message, CAPTION_WARNING, MessageIcon::Warning);
        return RowEnd::Incomplete;
    }
    EndRow(row, RowState::Completed);
    Face().SetChecked(row, false);
    return RowEnd::Completed;
}

ConversionWorker::RowEnd ConversionWorker::KeepResult(ConversionLane& lane, int row,
                                                      ConvertJob& job, const CProfile& profile,
                                                      const std::string& finished,
                                                      const std::string& target,
                                                      const std::string& folder) {
    // A converter that ended well may still have written a file without a picture or a
    // sound (a start past the end, a stop right after the start, a source it could not
    // decode): such a file is no result.
    double length = 0;
    std::int32_t hasVideo = 0;
    std::int32_t hasAudio = 0;
    ProbeMediaWithLibav(finished.c_str(), &length, &hasVideo, &hasAudio, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr);
    if ((length <= 0 || (hasVideo == 0 && hasAudio == 0)) && m_nStopRequest == 1) {
        // The stop came before the converter had encoded anything.
        ForgetPending(lane, true);
        EndRow(row, RowState::Abort, 0, "the stop came before anything was encoded");
        return RowEnd::Aborted;
    }
    if (length <= 0 || (hasVideo == 0 && hasAudio == 0)) {
        ForgetPending(lane, true);
        FailRow(row, "nothing was encoded; the empty result was removed");
        return RowEnd::Failed;
    }
    // The finished file takes its name only now, so that nothing is ever written over by
    // a conversion that did not finish, and two programs naming files in one folder at once
    // never replace each other's. Overwriting never replaces what this batch made itself,
    // nor a file a row of this batch converts; a shortened result (a stop, a damaged
    // source) never replaces a whole one: these go under a free name beside it.
    const double expected = job.dTotalSeconds > 0 ? job.dTotalSeconds : job.dSrcDuration;
    const bool shortened =
        m_nStopRequest == 1 || (job.bDamagedInput != 0 && IsClearlyShorter(length, expected));
    std::unique_lock naming(m_namingLock);
    bool replace = m_settings.replaceExisting;
    std::string wanted = target;
    if (replace && (shortened || WasProducedByThisBatch(target) || IsSourceOfARow(target))) {
        replace = false;
        wanted = FindFreeTargetPath(job.szSourceFile, folder, profile.szExtName);
    }
    std::string error;
    std::string published;
    {
        // The program's end removes what is pending under this lock: a result is either
        // named before that or not at all.
        std::lock_guard guard(lane.pendingLock);
        if (!m_bAbandoned) {
            published = PublishTarget(finished, wanted, job.szSourceFile, folder, profile.szExtName,
                                      replace, error);
        }
    }
    if (!published.empty()) {
        m_produced.insert(ResolvedPath(published));
    }
    naming.unlock();
    if (m_bAbandoned && published.empty()) {
        ForgetPending(lane, true);
        EndRow(row, RowState::Abort, 0, "the program ended during its conversion");
        return RowEnd::Aborted;
    }
    if (published.empty()) {
        ForgetPending(lane, true);
        FailRow(row, "the result was not kept: " + error);
        return RowEnd::Failed;
    }
    ForgetPending(lane, false);
    SetJobTarget(job, published);
    lane.dLastResultLength = length;
    return RowEnd::Completed;
}
