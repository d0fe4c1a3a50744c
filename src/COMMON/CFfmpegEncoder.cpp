/*
 * Runs one conversion at a time per encoder through a process runner, either the shared one or its
 * own. The call order is bSetup, then bGetMediaFileContent to fill the job, then bPrepare to copy
 * the job and build the command line (with an optional script), then bRun. During bRun the runner
 * calls OnProcessEvent for the start, for each output line and for the end. HandleOutputLine turns
 * lines into percentages and sets the failure state that bRun reads once the process has ended.
 */
#include "COMMON/CFfmpegEncoder.h"

#include "COMMON/AviSynthScript.h"
#include "COMMON/CPipedProcess.h"
#include "COMMON/ConverterInfoRun.h"
#include "COMMON/EventLog.h"
#include "COMMON/LibavMediaProbe.h"
#include "COMMON/ProgressLine.h"
#include "COMMON/RuntimeFolder.h"
#include "COMMON/StaleScripts.h"
#include "converter/DamagedInput.h"
#include "platform/CommandLineSplitter.h"
#include "platform/FilePublishing.h"
#include "platform/ProcessExistence.h"
#include "profiles/CProfile.h"
#include "profiles/OptionInfo.h"
#include "profiles/TextCompare.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string_view>

namespace {

// Output lines are copied into a zeroed buffer of this size, so a longer line is cut to 511
// characters for the progress parse and the log report.
constexpr std::size_t kLineBufferSize = 512;
// The converter's last line when a conversion fails: this prefix and the reason.
constexpr std::string_view kFailurePrefix = "convert: failed: ";

// Logs a converter output line as an error event; used for lines that carry no progress and for
// the line that reaches the job's end.
void WriteOutputLineReport(const char* pszBuffer) {
    const std::string report =
        ComposeReport(REPORT_BUFFER_SIZE, EventReport::OUTPUT_LINE_FORMAT,
                      EventReport::FFMPEG_MODULE_NUMBER, EventReport::OUTPUT_LINE_PLACE, pszBuffer);
    WriteEventLog(EVENTLOG_ERROR_TYPE, EVENT_ID_ERROR, report.c_str());
}

} // namespace

CFfmpegEncoder::CFfmpegEncoder() = default;

CFfmpegEncoder::~CFfmpegEncoder() {
    // The owner is cleared only if the runner still points at this encoder, so the shared runner
    // sends no more events to a destroyed encoder; the last script goes too.
    Runner().DetachOwner(this);
    RemoveScript();
}

void CFfmpegEncoder::UseOwnRunner() {
    if (m_pOwnRunner == nullptr) {
        m_pOwnRunner = std::make_unique<CPipedProcess>();
    }
}

CPipedProcess& CFfmpegEncoder::Runner() {
    // Without UseOwnRunner every encoder shares the program-wide runner.
    return m_pOwnRunner != nullptr ? *m_pOwnRunner : ThePipedProcess();
}

std::int32_t CFfmpegEncoder::bSetup(const EncoderSetup* pSetup) {
    // Without a progress callback setup answers 0 and keeps the previous settings.
    if (pSetup == nullptr || pSetup->pfnProgress == nullptr) {
        return 0;
    }
    m_pfnProgress = pSetup->pfnProgress;
    m_pUser = pSetup->pUser;
    m_nMode = pSetup->nMode;
    m_szAppFolder = pSetup->szAppFolder;
    // Scripts left by a run that was killed go once per program.
    static std::once_flag swept;
    // call_once runs the sweep for the first successful setup only, even with several encoders set
    // up from different threads.
    std::call_once(swept, [] { RemoveStaleScripts(GetRuntimeFolder(), platform::processExists); });
    return 1;
}

std::string CFfmpegEncoder::ComposeOptionArguments(const ConvertJob& job) {
    if (job.pProfile == nullptr) {
        // The exception is caught in bPrepare, which logs it and answers 0.
        throw std::invalid_argument("job without profile");
    }
    std::string args = " ";
    for (const COptionEntry* e = job.pProfile->pFirst; e != nullptr; e = e->pNext) {
        const std::string& name = e->szKey;
        std::string value = e->szValue;
        // A switch valued False is dropped; any other value gives the bare flag, e.g. "an" with
        // "True" gives -an.
        if ((e->nFlags & OPTION_FLAG_SWITCH) != 0) {
            if (EqualsIgnoringCase(value, "False")) {
                continue;
            }
            value.clear();
        }
        if ((e->nFlags & OPTION_FLAG_HAS_VALUE) != 0) {
            // Valued options are dropped when empty or at the defaults t=Full and ss=00:00:00.
            if (value.empty() ||
                (EqualsIgnoringCase(name, "t") && EqualsIgnoringCase(value, "Full")) ||
                (EqualsIgnoringCase(name, "ss") && EqualsIgnoringCase(value, "00:00:00"))) {
                continue;
            }
        }
        if (EqualsIgnoringCase(value, "Auto")) {
            continue;
        }
        // These names match case-sensitively, unlike the checks above: "2ch" for ac gives "2", and
        // "128" for b gives "128k".
        if (name == "ac") {
            value = value.substr(0, 1);
        } else if (name == "b" || name == "ab") {
            value += "k";
        }
        // A value with a space or a quote in it still reaches the converter as one argument.
        args += platform::quoteCommandLineArgument("-" + name);
        args += ' ';
        if (!value.empty()) {
            args += platform::quoteCommandLineArgument(value);
        }
        args += ' ';
    }
    args += " -async 1 -vsync 1 ";
    // -y lets the converter overwrite an existing target without asking.
    args += " -y ";
    args += platform::quoteCommandLineArgument(job.szTargetFile, true);
    return args;
}

std::int32_t CFfmpegEncoder::bPrepare(ConvertJob* pJob) {
    if (pJob == nullptr) {
        return 0;
    }
    // Per-run state is reset here, so the failure and damage flags read after bRun belong to this
    // job alone.
    CopyJobBlocks(*pJob, m_job);
    m_hProcess = 0;
    m_bFailed = 0;
    m_szFailureReason.clear();
    m_bDamagedInput = false;
    try {
        RemoveScript();
        std::string head = ConverterProgramWord() + " ffmpeg-converter -i ";
        // Each conversion has a script of its own: two conversions at once (two programs)
        // never read each other's, and a script that cannot be written is never an old one.
        const std::string scriptPath = UniqueScriptPath();
        // The script is used only when the probe chose it and it was written in full; otherwise
        // the source path goes on the command line.
        if (pJob->bUseAviSynth == 1 && WriteAviSynthScript(scriptPath, pJob->szSourceFile) == 1) {
            m_szScriptPath = scriptPath;
            head += platform::quoteCommandLineArgument(scriptPath, true);
        } else {
            head += platform::quoteCommandLineArgument(pJob->szSourceFile, true);
        }
        m_szCommandLine = head + ComposeOptionArguments(*pJob);
        // The logged text starts at the first "-i", leaving out the words before it.
        const std::size_t firstInput = m_szCommandLine.find("-i");
        if (firstInput != std::string::npos) {
            WriteEventLog(EVENTLOG_INFORMATION_TYPE, EVENT_ID_COMMAND_LINE,
                          m_szCommandLine.c_str() + firstInput);
        }
        return 1;
    } catch (...) {
        const std::string report =
            ComposeReport(REPORT_BUFFER_SIZE, EventReport::PREPARE_RAISED_FORMAT,
                          EventReport::FFMPEG_MODULE, EventReport::PREPARE_RAISED_LINE);
        WriteEventLog(EVENTLOG_ERROR_TYPE, EVENT_ID_ERROR, report.c_str());
        return 0;
    }
}

std::int32_t CFfmpegEncoder::bRun(const char*) {
    CPipedProcess& runner = Runner();
    // This encoder becomes the runner's owner, so it receives the process events while bStart runs
    // the converter to its end.
    runner.Init(m_szCommandLine, this, 0);
    const std::int32_t started = runner.bStart();
    // The script goes once the run is over, whatever the outcome.
    RemoveScript();
    if (started == 0) {
        m_szFailureReason = "the converter program could not be started";
        return 0;
    }
    // The converter says by its exit code whether it made the target: a refused option or
    // a full disk must not pass for a conversion because some file lies at the target.
    if (runner.ExitCode() != 0) {
        // A reason taken from the converter's "failed:" line wins over the exit status.
        if (m_szFailureReason.empty()) {
            m_szFailureReason =
                "the converter ended with exit status " + std::to_string(runner.ExitCode());
        }
        return 0;
    }
    // A line-handling failure fails the run even when the exit status is 0.
    return m_bFailed != 0 ? 0 : 1;
}

std::string CFfmpegEncoder::UniqueScriptPath() {
    // Machines that share a runtime folder (a home folder on a network) have processes of
    // one number: a random part keeps their names apart.
    static std::atomic<unsigned long> counter{0};
    // The salt is fixed per process and the counter grows per call: pid 4321 and salt 58 give
    // edit-4321-58-0.avs, then edit-4321-58-1.avs.
    static const unsigned long salt = std::random_device{}() % 1000000;
    return GetRuntimeFolder() + "edit-" + std::to_string(platform::currentProcessId()) + "-" +
           std::to_string(salt) + "-" + std::to_string(counter++) + ".avs";
}

void CFfmpegEncoder::RemoveScript() {
    if (!m_szScriptPath.empty()) {
        std::error_code ec;
        // The error_code form throws nothing for a missing file; the name is forgotten either way.
        std::filesystem::remove(m_szScriptPath, ec);
        m_szScriptPath.clear();
    }
}

std::int32_t CFfmpegEncoder::bStop() {
    // The answer is 1 even when stopping threw.
    try {
        Runner().Stop();
    } catch (...) {
    }
    return 1;
}

void CFfmpegEncoder::ClearStop() {
    Runner().ClearStop();
}

void CFfmpegEncoder::SetPaused(bool bPaused) {
    Runner().SetPaused(bPaused);
}

std::int32_t CFfmpegEncoder::OnProcessEvent(std::int32_t nCode, std::intptr_t nValue,
                                            std::int32_t) {
    switch (nCode) {
    case PROCESS_STOP_SENT:
        return 1;
    case PROCESS_STARTED:
        m_hProcess = nValue;
        return 1;
    case PROCESS_ENDED:
        return m_bFailed != 0 ? 0 : 1;
    default:
        // Any other code is taken as an output line whose value holds a string the runner
        // released.
        return HandleOutputLine(nValue);
    }
}

std::int32_t CFfmpegEncoder::HandleOutputLine(std::intptr_t nValue) {
    char buffer[kLineBufferSize] = {};
    try {
        // The unique_ptr takes ownership back, so the string is freed however this returns.
        std::unique_ptr<std::string> line = TakeProcessLine(nValue);
        if (line == nullptr || line->empty()) {
            return 1;
        }
        std::strncpy(buffer, line->c_str(), kLineBufferSize - 1);
        if (line->starts_with(kFailurePrefix)) {
            // A later failure line overwrites an earlier one.
            m_szFailureReason = line->substr(kFailurePrefix.size());
        }
        // Once set, the damaged flag stays set for the rest of the run.
        m_bDamagedInput = m_bDamagedInput || IsDamagedInputMessage(*line);
        line.reset();

        int seconds = 0;
        // Lines without progress are logged as errors, but they do not fail the run.
        if (!ReadProgressSeconds(buffer, seconds)) {
            WriteOutputLineReport(buffer);
            return m_bFailed != 0 ? 0 : 1;
        }
        bool atOrPastEnd = false;
        const std::int32_t percent = ProgressPercentFor(seconds, m_job.dTotalSeconds, atOrPastEnd);
        if (m_pfnProgress != nullptr) {
            m_pfnProgress(percent, m_pUser);
        }
        if (atOrPastEnd) {
            WriteOutputLineReport(buffer);
        }
        return m_bFailed != 0 ? 0 : 1;
    } catch (...) {
        // After an exception the end event and later lines answer 0, and bRun fails.
        m_bFailed = 1;
        WriteOutputLineReport(buffer);
        return 0;
    }
}

std::int32_t CFfmpegEncoder::bGetMediaFileContent(const char* pszFile, ConvertJob* pJob) {
    if (pszFile == nullptr || pJob == nullptr) {
        return 0;
    }
    try {
        std::int32_t audioBitRate = 0;
        std::int32_t sampleRate = 0;
        ProbeMediaWithLibav(pszFile, &pJob->dSrcDuration, &pJob->bHasVideo, &pJob->bHasAudio,
                            &pJob->dSrcFrameRate, &pJob->nSrcWidth, &pJob->nSrcHeight,
                            &pJob->nSrcVideoBitRate, &audioBitRate, &sampleRate,
                            &pJob->nSrcChannels);
        // Libav's answer is used only with a positive duration, width and height, and such sources
        // go through the script; a probe that gives width 0 falls through to the converter's own
        // info.
        if (pJob->dSrcDuration > 0 && pJob->nSrcWidth > 0 && pJob->nSrcHeight > 0) {
            pJob->bUseAviSynth = 1;
            pJob->dSrcAudioBitRate = audioBitRate;
            pJob->dSrcSampleRate = sampleRate;
            return 1;
        }
        std::int32_t length = 0;
        const std::int32_t answer =
            RunConverterInfo(pszFile, &length, &pJob->nSrcWidth, &pJob->nSrcHeight,
                             &pJob->bHasVideo, &pJob->bHasAudio);
        // Only a successful answer from the converter sets the duration, as whole seconds, and
        // turns the script off.
        if (answer == 1) {
            pJob->bUseAviSynth = 0;
            pJob->dSrcDuration = length;
        }
        return answer;
    } catch (...) {
        // A probe that throws also falls back to the converter's info; the failure is logged only
        // when that fails too.
        std::int32_t length = 0;
        if (RunConverterInfo(pszFile, &length, &pJob->nSrcWidth, &pJob->nSrcHeight,
                             &pJob->bHasVideo, &pJob->bHasAudio) == 1) {
            pJob->bUseAviSynth = 0;
            pJob->dSrcDuration = length;
            return 1;
        }
        const std::string report =
            ComposeReport(REPORT_BUFFER_SIZE, EventReport::PROBE_RAISED_FORMAT,
                          EventReport::FFMPEG_MODULE_NUMBER);
        WriteEventLog(EVENTLOG_ERROR_TYPE, EVENT_ID_ERROR, report.c_str());
        return 0;
    }
}
