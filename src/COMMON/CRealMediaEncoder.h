#pragma once
// The encoder for RealMedia targets. It loads the producer library tavix/encsession.so
// from the program folder, builds one library job per task (file input, prefilters, a
// RealMedia file destination, media settings, one target audience), runs it and hands the
// job's progress events to the progress callback.

#include "COMMON/CVideoEncoder.h"
#include "COMMON/ConvertJob.h"
#include "COMMON/EncoderSetup.h"
#include "COMMON/ProducerInterfaces.h"
#include "platform/SharedLibrary.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

class CEncodeEventSink;

// The 38 target audiences in byte order of their names; a task names its audience in its
// video codec text.
constexpr std::size_t AUDIENCE_COUNT = 38;
extern const char* const g_aszAudienceNames[AUDIENCE_COUNT];

class CRealMediaEncoder final : public CVideoEncoder {
public:
    static constexpr std::size_t ACCESS_PATH_LIST_SIZE = 2048;
    // Composed paths (library, trace log, audience folder) hold at most 255 characters.
    static constexpr std::size_t COMPOSED_PATH_SIZE = 256;

    CRealMediaEncoder();
    ~CRealMediaEncoder() override;
    CRealMediaEncoder(const CRealMediaEncoder&) = delete;
    CRealMediaEncoder& operator=(const CRealMediaEncoder&) = delete;

    std::int32_t bPrepare(ConvertJob* pJob) override;
    std::int32_t bStop() override;
    std::int32_t bRun(const char* pszTarget) override;
    std::int32_t bSetup(const EncoderSetup* pSetup) override;
    std::int32_t bGetMediaFileContent(const char* pszFile, ConvertJob* pJob) override;
    std::int32_t OnProcessEvent(std::int32_t nCode, std::intptr_t nValue,
                                std::int32_t nUser) override;
    void SetProcessHandle(std::intptr_t hProcess) override;
    void SetMode(std::int32_t nMode) override;
    void ClearStop() override;
    void SetPaused(bool bPaused) override;
    std::string FailureReason() const override { return m_szFailureReason; }
    bool MetDamagedInput() const override { return m_bDamagedInput; }

    // The access path list for a program folder: "DT_Plugins=<folder>plugin5",
    // "DT_Codecs=<folder>plugin2", "DT_EncSDK=<folder>tavix", "DT_Common=<folder>plugin3",
    // each followed by a zero, then one more zero. Answers false, leaving the buffer
    // cleared, when the list would not fit.
    static bool BuildAccessPaths(const char* pszAppFolder, char* pszList, std::size_t nSize);
    // "<folder>/tavix/encsession.so"; false when it would not fit.
    static bool ComposeLibraryPath(const char* pszAppFolder, char* pszPath, std::size_t nSize);
    // "<folder>/<name>" (the folder keeps its own trailing '/'); false when it would not fit.
    static bool ComposeFolderEntry(const char* pszFolder, const char* pszName, char* pszPath,
                                   std::size_t nSize);
    // The folder that receives trace.log: for the running program's own folder, the folder
    // of its runtime files (GetRuntimeFolder); for another program folder, that folder when
    // it is writable, else the user's state folder (a copy installed read-only).
    static std::string TraceLogFolder(const char* pszAppFolder);
    // Position of the exact name in g_aszAudienceNames; 0 when no name matches.
    static std::int32_t FindAudienceIndex(const char* pszVideoCodec);

    // The access path list last built by bSetup.
    const char* AccessPathList() const { return m_szAccessPaths; }

private:
    std::int32_t LoadEncoderLibrary();
    std::int32_t CreateJob();
    std::int32_t OpenTraceLog();
    std::int32_t AddInput();
    std::int32_t AddPrefilters();
    std::int32_t AddDestination();
    std::int32_t SetMediaSettings();
    std::int32_t SetAudience(std::int32_t nAudience);
    std::int32_t Encode();
    std::int32_t NewPropertyBag(ProducerRef<ProducerPropertyBag>& bag);
    std::int32_t NewPrefilter(const char* pszType, const char* pszName,
                              ProducerRef<ProducerPropertyBag>& prefilter);
    void ReleaseTaskObjects();
    void SetJob(ProducerEncodingJob* pJob);

    char m_szAccessPaths[ACCESS_PATH_LIST_SIZE];
    platform::LibraryHandle m_hLibrary;
    ProducerJobFactory* m_pFactory;
    CEncodeEventSink* m_pEventSink;
    ProducerEncodingJob* m_pJob;
    ProducerTraceSetup* m_pTraceSetup; // log object A
    ProducerTraceLog* m_pTraceLog;     // log object B
    ProgressCallback m_pfnProgress;
    void* m_pUser;
    char m_szAppFolder[kPathTextSize];
    ConvertJobCopy m_job;
    bool m_bHaveJob;               // bPrepare went through to its end
    std::string m_szFailureReason; // why the last run failed, as the library said
    bool m_bDamagedInput = false;  // the last run read a damaged or cut source
    // A stop comes from another thread: the job it reaches is not released meanwhile, and
    // one asked for before the job exists is handed to it when it runs.
    std::mutex m_stopLock;
    bool m_bStopRequested; // under m_stopLock
    // The library pauses the encoders it runs through an export of its own, found when the
    // first job encodes; a pause asked for before then is handed on at that moment.
    bool m_bPaused = false;                    // under m_stopLock
    void (*m_pfnPauseEncoders)(int) = nullptr; // under m_stopLock
};
