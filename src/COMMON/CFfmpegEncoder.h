#pragma once
// The default encoder: converts a job by running the converter program through the
// process runner and turns its status lines into percentages.

#include "COMMON/CVideoEncoder.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class CPipedProcess;

class CFfmpegEncoder : public CVideoEncoder {
public:
    CFfmpegEncoder();
    ~CFfmpegEncoder() override;

    std::int32_t bPrepare(ConvertJob* pJob) override;
    std::int32_t bStop() override;
    std::int32_t bRun(const char* pszTarget) override;
    std::int32_t bSetup(const EncoderSetup* pSetup) override;
    std::int32_t bGetMediaFileContent(const char* pszFile, ConvertJob* pJob) override;
    std::int32_t OnProcessEvent(std::int32_t nCode, std::intptr_t nValue,
                                std::int32_t nUser) override;
    void SetProcessHandle(std::intptr_t hProcess) override { m_hSync = hProcess; }
    void SetMode(std::int32_t nMode) override { m_nMode = nMode; }
    void ClearStop() override;
    void SetPaused(bool bPaused) override;
    std::string FailureReason() const override { return m_szFailureReason; }
    bool MetDamagedInput() const override { return m_bDamagedInput; }

    // From here on this encoder runs its converters through a runner of its own instead of
    // the program's one runner, so that several encoders can convert at once. Call before
    // the first conversion.
    void UseOwnRunner();

    // The command line the last bPrepare built.
    const std::string& CommandLine() const { return m_szCommandLine; }

    // The option arguments and the tail for a job, appended after the quoted source.
    static std::string ComposeOptionArguments(const ConvertJob& job);

private:
    std::int32_t HandleOutputLine(std::intptr_t nValue);
    CPipedProcess& Runner();
    // A script name of its own in the runtime folder for each conversion of this process.
    static std::string UniqueScriptPath();
    void RemoveScript();

    std::unique_ptr<CPipedProcess> m_pOwnRunner;
    ConvertJobCopy m_job{};
    std::string m_szCommandLine;
    // The script the prepared command line reads; removed once the conversion has ended.
    std::string m_szScriptPath;
    std::intptr_t m_hProcess = 0;
    std::atomic<std::int32_t> m_bFailed{0};
    std::intptr_t m_hSync = 0;
    std::int32_t m_nMode = 1;
    std::string m_szAppFolder;
    // The reason the converter gave on its "failed:" line, or one of our own.
    std::string m_szFailureReason;
    bool m_bDamagedInput = false;
    ProgressCallback m_pfnProgress = nullptr;
    void* m_pUser = nullptr;
};
