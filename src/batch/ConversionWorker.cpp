#include "batch/ConversionWorker.h"

#include "COMMON/CTavixMediaCntl.h"
#include "COMMON/LibavMediaProbe.h"
#include "batch/AppSettings.h"
#include "batch/BatchControls.h"
#include "batch/CreateFolderPath.h"
#include "batch/ConvertFailMessage.h"
#include "batch/TargetNaming.h"
#include "batch/TaskList.h"
#include "platform/FileAccess.h"
#include "platform/ThreadPriority.h"
#include "profiles/CProfile.h"
#include "profiles/ParameterBuilder.h"
#include "profiles/TextCompare.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

std::atomic<int> g_nCurrentRow{0};

namespace {

// The engine has one converter runner: one batch per process.
std::atomic<bool> g_bBatchClaimed{false};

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

bool IsSameFile(const char* a, const char* b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Quoted(const std::string& text) {
    std::string quoted(1, '"');
    quoted += text;
    quoted += '"';
    return quoted;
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
    worker->m_face.SetProgress(g_nCurrentRow, nPercent);
}

bool ConversionWorker::StartBatch() {
    // A second Start while a batch runs (or is about to) is refused.
    if (m_bBusy || g_bBatchClaimed) {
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
    bool expected = false;
    if (!g_bBatchClaimed.compare_exchange_strong(expected, true)) {
        return false;
    }
    // A stop asked for before this Start belongs to no batch; one that comes from here on
    // belongs to this one, even before its thread runs.
    m_nStopRequest = 0;
    m_bAbandoned = false;
    m_facade.ClearStop();
    m_face.ClosePreview();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_bBusy = true;
    try {
        m_thread = std::thread([this] { ConvertThreadProc(); });
    } catch (...) {
        m_bBusy = false;
        g_bBatchClaimed = false;
        return false;
    }
    return true;
}

void ConversionWorker::ConvertThreadProc() {
    // The converter the worker starts still runs at the normal policy.
    platform::setCurrentThreadIdle();
    RunBatch();
    m_bBusy = false;
    g_bBatchClaimed = false;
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
    m_nStopRequest = 1;
    m_facade.StopConvert();
}

void ConversionWorker::EnableBatchControls(bool enable) {
    for (const int id : BatchControls::LOCKED_CONTROLS) {
        m_face.EnableControl(id, enable);
    }
    for (const int id : BatchControls::LOCKED_MENU_ENTRIES) {
        m_face.EnableMenuEntry(id, enable);
    }
}

void ConversionWorker::ShutdownComputer() {
    m_face.ShutdownComputer();
}

void ConversionWorker::OpenOutputFolder() {
    m_face.OpenOutputFolder(m_face.OutputFolderText());
}

void ConversionWorker::RunBatch() {
    // The stop request was cleared by StartBatch, before this thread began.
    m_bFailed = 0;
    m_produced.clear();
    m_face.ClosePreview();

    m_szOutputFolder = m_face.OutputFolderText();
    if (m_szOutputFolder.empty()) {
        m_szOutputFolder = platform::homeFolder();
        m_face.SetOutputFolderText(m_szOutputFolder);
    }
    CreateFolderPath(m_szOutputFolder);
    EnableBatchControls(false);

    const int selected = m_face.SelectedRow();
    if (selected >= 0) {
        if (CProfile* profile = m_face.Profile(selected)) {
            m_face.StoreEdits(profile);
        }
    }
    m_nBatchState = BATCH_RUNNING;

    for (int i = 0; i < m_face.RowCount(); ++i) {
        g_nCurrentRow = i;
        if (!m_face.IsChecked(i)) {
            continue;
        }
        if (m_nStopRequest == 1) {
            m_face.EndProgress(i);
            m_face.SetStatus(i, STATUS_ABORT);
            break;
        }
        if (!ConvertRow(i)) {
            break;
        }
    }

    m_face.EnableControl(BatchControls::START_CONVERT, true);
    m_nBatchState = BATCH_ENDED;
    if (g_bShutdownWhenDone != 0) {
        ShutdownComputer();
    }
    if (m_bFailed == 0) {
        m_face.ShowMessage(MISSION_ACCOMPLISHED_MESSAGE, "", MessageIcon::Information,
                           MessageButtons::Ok);
    }
    OpenOutputFolder();
    EnableBatchControls(true);
}

std::string ConversionWorker::TargetFor(const ConvertJob& job, const CProfile& profile) const {
    if (g_nNamingMode != 0) {
        return MakeTargetPath(job.szSourceFile, m_szOutputFolder, profile.szExtName);
    }
    return FindFreeTargetPath(job.szSourceFile, m_szOutputFolder, profile.szExtName);
}

bool ConversionWorker::WasProducedByThisBatch(const std::string& path) const {
    for (const std::string& made : m_produced) {
        if (made == path || IsSameFile(made.c_str(), path.c_str())) {
            return true;
        }
    }
    return false;
}

void ConversionWorker::ForgetPending(bool removeFiles) {
    PendingTarget pending;
    {
        std::lock_guard guard(m_pendingLock);
        pending = std::move(m_pending);
        m_pending = {};
    }
    if (removeFiles) {
        RemovePendingFiles(pending);
    }
}

void ConversionWorker::RemoveLeftovers() {
    PendingTarget pending;
    {
        std::lock_guard guard(m_pendingLock);
        pending = m_pending;
    }
    RemovePendingFiles(pending);
}

void ConversionWorker::FailRow(int row, const std::string& message) {
    m_face.EndProgress(row);
    m_bFailed = 1;
    m_face.SetStatus(row, STATUS_FAIL);
    m_face.ShowMessage(message, CAPTION_ERROR, MessageIcon::Error, MessageButtons::Ok);
}

bool ConversionWorker::ConvertRow(int row) {
    m_face.BeginProgress(row);
    m_face.SetProgress(row, 0);
    ConvertJob* job = m_face.Job(row);
    if (job == nullptr) {
        FailRow(row, ComposeConvertFailMessage("", "the row has no conversion job"));
        return false;
    }
    static const CProfile kEmptyProfile;
    const CProfile& profile = job->pProfile != nullptr ? *job->pProfile : kEmptyProfile;

    const std::string target = TargetFor(*job, profile);
    // A target that is the source would overwrite it while reading it, and then be judged
    // by the source's own size.
    if (!target.empty() && IsSameFile(target.c_str(), job->szSourceFile)) {
        FailRow(row, "The target \"" + target +
                         "\" is the source file itself; choose another output folder.");
        return false;
    }
    if (target.empty()) {
        SetJobTarget(*job, target);
        FailRow(row, ComposeConvertFailMessage(job->szSourceFile,
                                               "no target file name can be made from its name"));
        return false;
    }
    // The converter writes a hidden file beside the target; a cut path would name another.
    const PendingTarget pending = MakePendingTarget(target);
    if (target.size() >= sizeof(job->szTargetFile) ||
        !PrepareJobForConversion(*job, pending.path)) {
        FailRow(row, "The target path for \"" + FileNameOf(job->szSourceFile) +
                         "\" is too long; choose a shorter output folder.");
        return false;
    }

    const bool wantsRealMedia = EqualsIgnoringCase(profile.szFormat, "rm");
    std::int32_t switched = 1;
    bool called = false;
    if (wantsRealMedia && m_setup.nEncoderKind != ENCODER_KIND_REALMEDIA) {
        m_setup.nEncoderKind = ENCODER_KIND_REALMEDIA;
        switched = m_facade.bSwitchEncoder(&m_setup);
        called = true;
    } else if (!wantsRealMedia && m_setup.nEncoderKind == ENCODER_KIND_REALMEDIA) {
        m_setup.nEncoderKind = ENCODER_KIND_FFMPEG;
        switched = m_facade.bRestoreEncoder();
        called = true;
    }
    if (called && switched != 1) {
        SetJobTarget(*job, target);
        m_face.EndProgress(row);
        m_face.SetStatus(row, STATUS_FAIL);
        m_face.ShowMessage(RESTART_MESSAGE, CAPTION_ERROR, MessageIcon::Error, MessageButtons::Ok);
        m_bFailed = 1;
        return false;
    }

    {
        std::lock_guard guard(m_pendingLock);
        m_pending = pending;
    }
    const bool converted = m_facade.bDoConvert(job) == 1;
    const bool stopped = m_nStopRequest == 1;
    // The job names the pending file only while it converts.
    SetJobTarget(*job, target);
    // A stop that came before the converter wrote anything (it may not even have started)
    // leaves this row as one the stop reached first; so does the end of the program.
    if (m_bAbandoned || (converted && stopped && !HasContent(pending.path.c_str()))) {
        ForgetPending(true);
        m_face.EndProgress(row);
        m_face.SetStatus(row, STATUS_ABORT);
        return false;
    }
    if (!converted) {
        ForgetPending(true);
        FailRow(row, ComposeConvertFailMessage(job->szSourceFile, job->szFailReason));
        return false;
    }
    if (!KeepResult(row, *job, profile, pending.path, target)) {
        return false;
    }
    if (stopped) {
        m_face.SetStoppedAt(row, m_dLastResultLength);
    }
    m_face.EndProgress(row);
    m_face.SetStatus(row, STATUS_COMPLETED);
    m_face.SetChecked(row, false);
    return true;
}

bool ConversionWorker::KeepResult(int row, ConvertJob& job, const CProfile& profile,
                                  const std::string& finished, const std::string& target) {
    // A converter that ended well may still have written a file without a picture or a
    // sound (a start past the end, a stop right after the start, a source it could not
    // decode): such a file is no result.
    double length = 0;
    std::int32_t hasVideo = 0;
    std::int32_t hasAudio = 0;
    ProbeMediaWithLibav(finished.c_str(), &length, &hasVideo, &hasAudio, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr);
    if (length <= 0 || (hasVideo == 0 && hasAudio == 0)) {
        ForgetPending(true);
        FailRow(row, Quoted(FileNameOf(job.szSourceFile)) +
                         ": nothing was encoded; the empty result was removed.");
        return false;
    }
    // The finished file takes its name only now, so that nothing is ever written over by
    // a conversion that did not finish, and two programs naming files in one folder at once
    // never replace each other's. Overwriting never replaces what this batch made itself.
    bool replace = g_nNamingMode != 0;
    std::string wanted = target;
    if (replace && WasProducedByThisBatch(target)) {
        replace = false;
        wanted = FindFreeTargetPath(job.szSourceFile, m_szOutputFolder, profile.szExtName);
    }
    std::string error;
    std::string published;
    {
        // The program's end removes what is pending under this lock: a result is either
        // named before that or not at all.
        std::lock_guard guard(m_pendingLock);
        if (!m_bAbandoned) {
            published = PublishTarget(finished, wanted, job.szSourceFile, m_szOutputFolder,
                                      profile.szExtName, replace, error);
        }
    }
    if (m_bAbandoned && published.empty()) {
        ForgetPending(true);
        m_face.EndProgress(row);
        m_face.SetStatus(row, STATUS_ABORT);
        return false;
    }
    if (published.empty()) {
        ForgetPending(true);
        FailRow(row, "The result of " + Quoted(FileNameOf(job.szSourceFile)) +
                         " was not kept: " + error + ".");
        return false;
    }
    ForgetPending(false);
    SetJobTarget(job, published);
    m_produced.push_back(published);
    m_dLastResultLength = length;
    return true;
}
