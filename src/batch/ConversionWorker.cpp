#include "batch/ConversionWorker.h"

#include "COMMON/CTavixMediaCntl.h"
#include "COMMON/RuntimeFolder.h"
#include "batch/AppSettings.h"
#include "batch/BatchControls.h"
#include "batch/CreateFolderPath.h"
#include "batch/DownloadPage.h"
#include "batch/TargetNaming.h"
#include "batch/TaskList.h"
#include "platform/FileAccess.h"
#include "platform/FileLock.h"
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

// The engine has one converter runner and one script file: one batch per process.
std::atomic<bool> g_bBatchClaimed{false};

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

// Every conversion writes the converter's script under one name in the runtime folder, so
// conversions of several processes (two reelsmith-cli runs) take turns through this lock.
constexpr const char* CONVERTER_LOCK_NAME = "convert.lock";
constexpr auto LOCK_RETRY = std::chrono::milliseconds(100);

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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

bool ConversionWorker::TakeConverterLock(platform::FileLock& lock) {
    const std::string path = GetRuntimeFolder() + CONVERTER_LOCK_NAME;
    for (;;) {
        // A folder where no lock can be made cannot hold the script either: go on.
        if (lock.tryLock(path) != platform::FileLock::Result::Busy) {
            return true;
        }
        if (m_nStopRequest == 1) {
            return false;
        }
        std::this_thread::sleep_for(LOCK_RETRY);
    }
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
        FailRow(row, std::string(CONVERT_FAIL_TEXT) + DOWNLOAD_PAGE_URL);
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
    // A cut path would name another file.
    if (!PrepareJobForConversion(*job, target)) {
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
        m_face.EndProgress(row);
        m_face.SetStatus(row, STATUS_FAIL);
        m_face.ShowMessage(RESTART_MESSAGE, CAPTION_ERROR, MessageIcon::Error, MessageButtons::Ok);
        m_bFailed = 1;
        return false;
    }

    platform::FileLock converterLock;
    if (!TakeConverterLock(converterLock)) {
        // Stopped while another program's conversion ran: this row never started.
        m_face.EndProgress(row);
        m_face.SetStatus(row, STATUS_ABORT);
        return false;
    }
    bool converted = m_facade.bDoConvert(job) == 1;
    converterLock.unlock();
    // A stop that came before the converter produced anything (it may not even have
    // started) leaves this row as one the stop reached first.
    const bool stopped = m_nStopRequest == 1;
    if (converted && stopped && !HasContent(job->szTargetFile)) {
        m_face.EndProgress(row);
        m_face.SetStatus(row, STATUS_ABORT);
        return false;
    }
    // Only the ffmpeg driver's target is looked for; the RealMedia session reports itself,
    // unless a stop ended it early.
    if (converted && (m_setup.nEncoderKind == ENCODER_KIND_FFMPEG || stopped)) {
        converted = HasContent(job->szTargetFile);
    }
    if (!converted) {
        FailRow(row, std::string(CONVERT_FAIL_TEXT) + DOWNLOAD_PAGE_URL);
        return false;
    }
    m_face.EndProgress(row);
    m_face.SetStatus(row, STATUS_COMPLETED);
    m_face.SetChecked(row, false);
    return true;
}
