/*
 * Converts one source file per task through a producer library loaded at run time. bSetup loads
 * the library, sets its access paths and gets the job factory. bPrepare copies the task and builds
 * a fresh library job with an event sink and a trace log. bRun then fills that job with input,
 * prefilters, destination, media settings and one audience, and encodes it. The calls must come in
 * that order, with bPrepare before each run. Library objects are reference counted and held either
 * by ProducerRef locals or by the member pointers that ReleaseTaskObjects and the destructor
 * release. bStop and SetPaused may come from another thread and meet the job only under
 * m_stopLock.
 */
#include "COMMON/CRealMediaEncoder.h"

#include "COMMON/AppFolder.h"
#include "COMMON/CEncodeEventSink.h"
#include "COMMON/RuntimeFolder.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>

// A name's position is the number SetAudience passes to LoadAudience, so inserting or reordering
// entries changes which audience a task gets. A name not listed falls back to entry 0.
const char* const g_aszAudienceNames[AUDIENCE_COUNT] = {
    "100% Quality Download (VBR)",
    "128k Dual ISDN",
    "12k Substream for 28k Dial-up",
    "150k LAN",
    "16k Substream for 28k Dial-up",
    "1M Download (VBR)",
    "1M Multichannel (VBR)",
    "1M Surround Stereo (VBR)",
    "256k DSL or Cable",
    "26k Substream for 56k Dial-up",
    "28k Dial-up",
    "2M Download (VBR)",
    "2M Multichannel (VBR)",
    "2M Surround Stereo (VBR)",
    "350k Download (VBR)",
    "350k Multichannel (VBR)",
    "350k Surround Stereo (VBR)",
    "384k DSL or Cable",
    "450k Download (VBR)",
    "450k Multichannel (VBR)",
    "450k Surround Stereo (VBR)",
    "512k DSL or Cable",
    "56k Dial-up",
    "5M Download (VBR)",
    "5M Multichannel (VBR)",
    "5M Surround Stereo (VBR)",
    "64k Single ISDN",
    "70% Quality Download (VBR)",
    "750k Download (VBR)",
    "750k Multichannel (VBR)",
    "750k Surround Stereo (VBR)",
    "768k DSL or Cable",
    "80% Quality Download (VBR)",
    "90% Quality Download (VBR)",
    "General Mobile Local Playback",
    "General Mobile Streaming",
    "Lossless Audio",
    "PocketPC Local Playback",
};

namespace {

// ComposeLibraryPath appends this to the program folder text exactly as that text stands.
constexpr const char* LIBRARY_FILE = "/tavix/encsession.so";
// Joined by ComposeFolderEntry to the folder that TraceLogFolder picks.
constexpr const char* TRACE_LOG_FILE = "trace.log";
// Joined to the program folder; SetAudience loads the audience definitions from there.
constexpr const char* AUDIENCE_FOLDER = "plugin1";
// Handed to the trace setup object unchanged and never joined to the program folder.
constexpr const char* TRACE_SETUP_FOLDER = "./tavix";

// One access path entry: a setting name and a folder appended to the program folder.
struct AccessSetting {
    const char* pszName;
    const char* pszFolder;
};
// BuildAccessPaths writes the entries in this order.
constexpr AccessSetting ACCESS_SETTINGS[] = {
    {"DT_Plugins", "plugin5"},
    {"DT_Codecs", "plugin2"},
    {"DT_EncSDK", "tavix"},
    {"DT_Common", "plugin3"},
};

// Nulls the pointer after releasing it, so a second call on the same member does nothing. The
// destructor relies on this after LoadEncoderLibrary or ReleaseTaskObjects have already run.
template <class T> void ReleaseAndForget(T*& p) {
    if (p != nullptr) {
        p->Release();
        p = nullptr;
    }
}

// A call that answered success must also have delivered its object.
std::int32_t Delivered(std::int32_t hr, const void* p) {
    // Example: hr 0 with a null object becomes E_POINTER, so callers test only hr < 0 before using
    // the object. A failing hr passes through unchanged.
    return (hr >= 0 && p == nullptr) ? E_POINTER : hr;
}

// Factory method 3: a new object by its identifier.
template <class T>
std::int32_t MakeObject(ProducerJobFactory* pFactory, const ProducerGuid& iid,
                        ProducerRef<T>& object) {
    void* pObject = nullptr;
    const std::int32_t hr = pFactory->CreateInstance(iid, &pObject);
    // Attached before the result is checked, so an object delivered together with a failure code
    // is still released when the ref goes.
    object.attach(pObject);
    return Delivered(hr, pObject);
}

// Factory method 4: a new object from a property bag, or without one.
template <class T>
std::int32_t MakeObjectFromBag(ProducerJobFactory* pFactory, const ProducerGuid& iid,
                               ProducerPropertyBag* pBag, ProducerRef<T>& object) {
    // pBag may be null; AddDestination and SetMediaSettings create their objects that way.
    void* pObject = nullptr;
    const std::int32_t hr = pFactory->CreateInstanceFromBag(iid, pBag, &pObject, 0, 0);
    object.attach(pObject);
    return Delivered(hr, pObject);
}

} // namespace

// Every pointer starts null and every buffer zeroed, so the destructor and ReleaseTaskObjects can
// run on an encoder that was never set up.
CRealMediaEncoder::CRealMediaEncoder()
    : m_szAccessPaths{}, m_hLibrary(nullptr), m_pFactory(nullptr), m_pEventSink(nullptr),
      m_pJob(nullptr), m_pTraceSetup(nullptr), m_pTraceLog(nullptr), m_pfnProgress(nullptr),
      m_pUser(nullptr), m_szAppFolder{}, m_job{}, m_bHaveJob(false), m_bStopRequested(false) {}

// Releases the task objects first, then the factory, and only then unloads the library that
// supplied them.
CRealMediaEncoder::~CRealMediaEncoder() {
    try {
        ReleaseTaskObjects();
        ReleaseAndForget(m_pFactory);
    } catch (...) {
        // Nothing raised by the library may leave the engine.
    }
    // Runs outside the try, so the library is unloaded even when a release threw.
    platform::unloadSharedLibrary(m_hLibrary);
    m_hLibrary = nullptr;
}

// Releases the per-task objects. The job goes through SetJob so that it is swapped under the stop
// lock.
void CRealMediaEncoder::ReleaseTaskObjects() {
    ReleaseAndForget(m_pEventSink);
    SetJob(nullptr);
    ReleaseAndForget(m_pTraceSetup);
    ReleaseAndForget(m_pTraceLog);
}

void CRealMediaEncoder::SetJob(ProducerEncodingJob* pJob) {
    ProducerEncodingJob* previous = nullptr;
    {
        // Under the lock a concurrent bStop sees either the old job or the new one. The old one is
        // released only after the lock is dropped.
        std::lock_guard lock(m_stopLock);
        previous = m_pJob;
        m_pJob = pJob;
    }
    if (previous != nullptr) {
        previous->Release();
    }
}

// --- Composed texts -------------------------------------------------------------------

bool CRealMediaEncoder::BuildAccessPaths(const char* pszAppFolder, char* pszList,
                                         std::size_t nSize) {
    // With no room at all, not even the closing zero of the list could be written.
    if (pszList == nullptr || nSize == 0) {
        return false;
    }
    // Cleared first, so every false answer leaves an empty list.
    std::memset(pszList, 0, nSize);
    if (pszAppFolder == nullptr) {
        return false;
    }
    std::size_t nUsed = 0;
    for (const AccessSetting& setting : ACCESS_SETTINGS) {
        // Each text, its zero, and room for the closing zero of the list.
        const std::size_t nLeft = nSize - nUsed;
        // Example: folder "/opt/a/" gives "DT_Plugins=/opt/a/plugin5", so n is 25. It needs 25 + 2
        // = 27 bytes of what is left, and nUsed becomes 26.
        const int n = std::snprintf(pszList + nUsed, nLeft, "%s=%s%s", setting.pszName,
                                    pszAppFolder, setting.pszFolder);
        // The 2 covers this entry's zero and the list's closing zero. Because snprintf answers the
        // length it wanted, a truncated entry also fails here.
        if (n < 0 || static_cast<std::size_t>(n) + 2 > nLeft) {
            std::memset(pszList, 0, nSize);
            return false;
        }
        // Steps past this entry's zero; the list's closing zero is already in place from the
        // memset.
        nUsed += static_cast<std::size_t>(n) + 1;
    }
    return true;
}

bool CRealMediaEncoder::ComposeLibraryPath(const char* pszAppFolder, char* pszPath,
                                           std::size_t nSize) {
    if (pszAppFolder == nullptr || pszPath == nullptr || nSize == 0) {
        return false;
    }
    const int n = std::snprintf(pszPath, nSize, "%s%s", pszAppFolder, LIBRARY_FILE);
    // n equal to nSize means the text was cut. With nSize 256, a 255-character path fits and a
    // 256-character one fails.
    if (n < 0 || static_cast<std::size_t>(n) >= nSize) {
        pszPath[0] = '\0';
        return false;
    }
    return true;
}

bool CRealMediaEncoder::ComposeFolderEntry(const char* pszFolder, const char* pszName,
                                           char* pszPath, std::size_t nSize) {
    if (pszFolder == nullptr || pszName == nullptr || pszPath == nullptr || nSize == 0) {
        return false;
    }
    // Adds its own '/', unlike ComposeLibraryPath and BuildAccessPaths, which append straight to
    // the folder.
    const int n = std::snprintf(pszPath, nSize, "%s/%s", pszFolder, pszName);
    if (n < 0 || static_cast<std::size_t>(n) >= nSize) {
        pszPath[0] = '\0';
        return false;
    }
    return true;
}

std::string CRealMediaEncoder::TraceLogFolder(const char* pszAppFolder) {
    // A null folder is handled as empty text.
    const std::string folder = pszAppFolder != nullptr ? pszAppFolder : "";
    // The program's own folder follows the rule of every runtime file.
    if (folder == GetAppFolder()) {
        return GetRuntimeFolder();
    }
    return WritableFolderOrStateFolder(folder);
}

std::int32_t CRealMediaEncoder::FindAudienceIndex(const char* pszVideoCodec) {
    if (pszVideoCodec == nullptr) {
        return 0;
    }
    // Linear, exact and case-sensitive; the first match wins.
    for (std::size_t i = 0; i < AUDIENCE_COUNT; ++i) {
        if (std::strcmp(g_aszAudienceNames[i], pszVideoCodec) == 0) {
            return static_cast<std::int32_t>(i);
        }
    }
    return 0;
}

// --- Encoder slots --------------------------------------------------------------------

std::int32_t CRealMediaEncoder::bSetup(const EncoderSetup* pSetup) {
    // Any exception, from the library or from allocation, turns into the answer 0.
    try {
        // The progress callback is required; CreateJob hands it to each new event sink.
        if (pSetup == nullptr || pSetup->pfnProgress == nullptr) {
            return 0;
        }
        m_pfnProgress = pSetup->pfnProgress;
        m_pUser = pSetup->pUser;
        // Copies the whole buffer, then forces the last byte to zero, so a folder text without an
        // end is cut to fit.
        std::memcpy(m_szAppFolder, pSetup->szAppFolder, sizeof m_szAppFolder);
        m_szAppFolder[sizeof m_szAppFolder - 1] = '\0';
        // Answers 1 only when the library loaded and delivered a factory.
        return LoadEncoderLibrary() >= 0 ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

std::int32_t CRealMediaEncoder::LoadEncoderLibrary() {
    // A second set-up starts from a fresh library.
    ReleaseTaskObjects();
    // The factory comes from the library, so it is released before the unload below.
    ReleaseAndForget(m_pFactory);
    platform::unloadSharedLibrary(m_hLibrary);
    m_hLibrary = nullptr;

    // Kept in the member, where AccessPathList reads it back, and handed to the library's
    // access-path export below.
    if (!BuildAccessPaths(m_szAppFolder, m_szAccessPaths, sizeof m_szAccessPaths)) {
        return E_FAIL;
    }
    char szLibrary[COMPOSED_PATH_SIZE];
    if (!ComposeLibraryPath(m_szAppFolder, szLibrary, sizeof szLibrary)) {
        return E_FAIL;
    }
    m_hLibrary = platform::loadSharedLibrary(szLibrary);
    if (m_hLibrary == nullptr) {
        return E_FAIL;
    }
    auto pfnSetAccessPath = reinterpret_cast<SetAccessPathFunction>(
        platform::findLibraryExport(m_hLibrary, PRODUCER_EXPORT_SET_ACCESS_PATH));
    // On this or any later failure the library stays loaded; the next set-up or the destructor
    // unloads it.
    if (pfnSetAccessPath == nullptr) {
        return E_FAIL;
    }
    std::int32_t hr = pfnSetAccessPath(m_szAccessPaths);
    if (hr < 0) {
        return hr;
    }
    auto pfnCreateFactory = reinterpret_cast<CreateJobFactoryFunction>(
        platform::findLibraryExport(m_hLibrary, PRODUCER_EXPORT_CREATE_JOB_FACTORY));
    if (pfnCreateFactory == nullptr) {
        return E_FAIL;
    }
    hr = pfnCreateFactory(&m_pFactory);
    // A success code with a null factory becomes E_POINTER, so bSetup answers 0.
    return Delivered(hr, m_pFactory);
}

std::int32_t CRealMediaEncoder::bPrepare(ConvertJob* pJob) {
    try {
        // Needs a successful bSetup, since every object comes from m_pFactory.
        if (pJob == nullptr || m_pFactory == nullptr) {
            return 0;
        }
        CopyJobBlocks(*pJob, m_job);
        // Only a job prepared to the end may run.
        m_bHaveJob = false;
        // Frees the previous task's job, sink and trace objects. A failure after this point leaves
        // m_bHaveJob false, so bRun refuses.
        ReleaseTaskObjects();
        if (CreateJob() < 0 || OpenTraceLog() < 0) {
            return 0;
        }
        m_bHaveJob = true;
        return 1;
    } catch (...) {
        return 0;
    }
}

std::int32_t CRealMediaEncoder::CreateJob() {
    ProducerRef<ProducerEncodingJob> job;
    std::int32_t hr = MakeObject(m_pFactory, IID_ENCODING_JOB, job);
    // Stored even on failure, so ReleaseTaskObjects releases whatever came back.
    SetJob(job.detach());
    if (hr < 0) {
        return hr;
    }
    m_pEventSink = new CEncodeEventSink(m_pfnProgress, m_pUser);
    // This encoder's own reference, dropped in Encode after the run or in ReleaseTaskObjects.
    m_pEventSink->AddRef();

    ProducerRef<ProducerEventSource> source;
    hr = m_pJob->GetEventSource(source.put());
    hr = Delivered(hr, source.get());
    if (hr < 0) {
        return hr;
    }
    // Once attached, the sink receives the job's progress events; its result is CreateJob's
    // answer.
    return source->AttachSink(m_pEventSink);
}

std::int32_t CRealMediaEncoder::OpenTraceLog() {
    char szTraceLog[COMPOSED_PATH_SIZE];
    const std::string folder = TraceLogFolder(m_szAppFolder);
    // The path is composed before any trace object exists, so a path too long fails without
    // creating any.
    if (!ComposeFolderEntry(folder.c_str(), TRACE_LOG_FILE, szTraceLog, sizeof szTraceLog)) {
        return E_FAIL;
    }
    ProducerRef<ProducerTraceSetup> traceSetup;
    std::int32_t hr = MakeObject(m_pFactory, IID_TRACE_SETUP, traceSetup);
    // Stored before the check, for the same reason as the job in CreateJob.
    m_pTraceSetup = traceSetup.detach();
    if (hr < 0) {
        return hr;
    }
    hr = m_pTraceSetup->SetTraceFolder(TRACE_SETUP_FOLDER);
    if (hr < 0) {
        return hr;
    }
    ProducerRef<ProducerTraceLog> traceLog;
    hr = MakeObject(m_pFactory, IID_TRACE_LOG, traceLog);
    m_pTraceLog = traceLog.detach();
    if (hr < 0) {
        return hr;
    }
    hr = m_pTraceLog->SetTraceLevel(0);
    if (hr < 0) {
        return hr;
    }
    // Opens the file at the path composed at the start.
    return m_pTraceLog->OpenTraceFile(szTraceLog);
}

std::int32_t CRealMediaEncoder::bRun(const char* pszTarget) {
    try {
        // Reset on each run, so an earlier run's reason or damaged flag never shows for this one.
        m_szFailureReason.clear();
        m_bDamagedInput = false;
        if (pszTarget == nullptr || !m_bHaveJob || m_pJob == nullptr || m_pFactory == nullptr) {
            m_szFailureReason = "the RealMedia library was not prepared for this file";
            return 0;
        }
        // The order matters. AddPrefilters reads the input that AddInput set, and SetMediaSettings
        // and SetAudience read back the output profile that AddDestination added.
        if (AddInput() < 0 || AddPrefilters() < 0 || AddDestination() < 0 ||
            SetMediaSettings() < 0) {
            m_szFailureReason = "the RealMedia library refused the file's settings";
            return 0;
        }
        // The task names its audience in its video codec text.
        const std::int32_t nAudience = FindAudienceIndex(m_job.szVideoCodec);
        if (SetAudience(nAudience) < 0) {
            m_szFailureReason = "the RealMedia library refused the target audience";
            return 0;
        }
        const std::int32_t hr = Encode();
        // Encode may already have copied a reason from the sink; the generic one is used only when
        // none came.
        if (hr < 0 && m_szFailureReason.empty()) {
            m_szFailureReason = "the RealMedia library gave no reason";
        }
        return hr >= 0 ? 1 : 0;
    } catch (...) {
        m_szFailureReason = "the RealMedia library raised an exception";
        return 0;
    }
}

std::int32_t CRealMediaEncoder::NewPropertyBag(ProducerRef<ProducerPropertyBag>& bag) {
    // An empty bag that the callers fill.
    return MakeObject(m_pFactory, IID_PROPERTY_BAG, bag);
}

std::int32_t CRealMediaEncoder::AddInput() {
    ProducerRef<ProducerPropertyBag> bag;
    // The bag names the file input plug-in and the source file; the input object is made from it.
    std::int32_t hr = NewPropertyBag(bag);
    if (hr < 0 || (hr = bag->SetText("pluginType", "avFileInput")) < 0 ||
        (hr = bag->SetText("filename", m_job.szSourceFile)) < 0) {
        return hr;
    }
    ProducerRef<ProducerInput> input;
    hr = MakeObjectFromBag(m_pFactory, IID_FILE_INPUT, bag.get(), input);
    if (hr < 0 || (hr = m_pJob->SetInput(input.get())) < 0) {
        return hr;
    }
    // The input plug-in the library chose; read as the library expects, not used.
    const char* pszPluginName = nullptr;
    return input->GetText("pluginName", &pszPluginName);
}

std::int32_t CRealMediaEncoder::NewPrefilter(const char* pszType, const char* pszName,
                                             ProducerRef<ProducerPropertyBag>& prefilter) {
    ProducerRef<ProducerPropertyBag> bag;
    // The prefilter is itself a property bag, made from a bag that names its type and plug-in.
    std::int32_t hr = NewPropertyBag(bag);
    if (hr < 0 || (hr = bag->SetText("pluginType", pszType)) < 0 ||
        (hr = bag->SetText("pluginName", pszName)) < 0) {
        return hr;
    }
    return MakeObjectFromBag(m_pFactory, IID_PREFILTER, bag.get(), prefilter);
}

std::int32_t CRealMediaEncoder::AddPrefilters() {
    ProducerRef<ProducerInput> input;
    // Reads the input that AddInput gave the job. Each stream kind the input reports gets one
    // prefilter.
    std::int32_t hr = m_pJob->GetInput(input.put());
    hr = Delivered(hr, input.get());
    if (hr < 0) {
        return hr;
    }
    std::uint32_t bHasVideo = 0;
    if ((hr = input->GetUnsigned("hasVideo", &bHasVideo)) < 0) {
        return hr;
    }
    if (bHasVideo != 0) {
        ProducerRef<ProducerPropertyBag> prefilter;
        if ((hr = NewPrefilter("blackLevelPrefilter", "rn-prefilter-blacklevel", prefilter)) < 0 ||
            (hr = input->AddPrefilter(prefilter.get())) < 0) {
            return hr;
        }
    }
    std::uint32_t bHasAudio = 0;
    if ((hr = input->GetUnsigned("hasAudio", &bHasAudio)) < 0) {
        return hr;
    }
    if (bHasAudio != 0) {
        ProducerRef<ProducerPropertyBag> prefilter;
        if ((hr = NewPrefilter("audioGainPrefilter", "rn-prefilter-audiogain", prefilter)) < 0 ||
            (hr = prefilter->SetDouble("gain", 6.0)) < 0 ||
            (hr = input->AddPrefilter(prefilter.get())) < 0) {
            return hr;
        }
    }
    // Reached only after every call succeeded, so hr is never negative here.
    return hr;
}

std::int32_t CRealMediaEncoder::AddDestination() {
    ProducerRef<ProducerOutputProfile> profile;
    // Made without a bag and added to the job; SetMediaSettings and SetAudience fetch it back as
    // profile 0.
    std::int32_t hr = MakeObjectFromBag(m_pFactory, IID_OUTPUT_PROFILE, nullptr, profile);
    if (hr < 0 || (hr = m_pJob->AddOutputProfile(profile.get())) < 0) {
        return hr;
    }
    ProducerRef<ProducerPropertyBag> bag;
    if ((hr = NewPropertyBag(bag)) < 0 ||
        (hr = bag->SetText("pluginType", "fileDestination")) < 0 ||
        (hr = bag->SetText("pluginName", "rn-file-realmedia")) < 0 ||
        (hr = bag->SetText("filename", m_job.szTargetFile)) < 0) {
        return hr;
    }
    // The clip's information the file carries; only what the profile gives.
    const std::pair<const char*, const char*> tags[] = {{"title", m_job.szTitle},
                                                        {"author", m_job.szAuthor},
                                                        {"copyright", m_job.szCopyright},
                                                        {"comment", m_job.szComment}};
    for (const auto& [name, value] : tags) {
        // Empty fields are skipped, so only filled-in clip information reaches the bag.
        if (value[0] != '\0' && (hr = bag->SetText(name, value)) < 0) {
            return hr;
        }
    }
    ProducerRef<ProducerPropertyBag> destination;
    hr = MakeObjectFromBag(m_pFactory, IID_FILE_DESTINATION, bag.get(), destination);
    if (hr < 0) {
        return hr;
    }
    return profile->AddDestination(destination.get());
}

std::int32_t CRealMediaEncoder::SetMediaSettings() {
    ProducerRef<ProducerOutputProfile> profile;
    std::int32_t hr = m_pJob->GetOutputProfile(0, profile.put());
    hr = Delivered(hr, profile.get());
    if (hr < 0) {
        return hr;
    }
    ProducerRef<ProducerPropertyBag> settings;
    hr = MakeObjectFromBag(m_pFactory, IID_MEDIA_SETTINGS, nullptr, settings);
    // The settings object is attached to the profile first and filled afterwards; the first
    // failing call ends the chain with its code.
    if (hr < 0 || (hr = profile->SetMediaSettings(settings.get())) < 0 ||
        (hr = settings->SetText("videoMode", "normal")) < 0 ||
        (hr = settings->SetText("audioMode", "music")) < 0 ||
        (hr = settings->SetUnsigned("outputWidth", static_cast<std::uint32_t>(m_job.nWidth))) < 0) {
        return hr;
    }
    return settings->SetUnsigned("outputHeight", static_cast<std::uint32_t>(m_job.nHeight));
}

// Loads one audience from the audience folder by index and adds it to profile 0. It then walks
// every audience in the collection and sets stream options on each of their streams.
std::int32_t CRealMediaEncoder::SetAudience(std::int32_t nAudience) {
    ProducerRef<ProducerOutputProfile> profile;
    std::int32_t hr = m_pJob->GetOutputProfile(0, profile.put());
    hr = Delivered(hr, profile.get());
    if (hr < 0) {
        return hr;
    }
    ProducerRef<ProducerAudienceCollection> collection;
    hr = profile->GetAudienceCollection(collection.put());
    hr = Delivered(hr, collection.get());
    if (hr < 0) {
        return hr;
    }
    ProducerRef<ProducerAudienceLoader> loader;
    hr = MakeObject(m_pFactory, IID_AUDIENCE_LOADER, loader);
    if (hr < 0) {
        return hr;
    }
    char szFolder[COMPOSED_PATH_SIZE];
    if (!ComposeFolderEntry(m_szAppFolder, AUDIENCE_FOLDER, szFolder, sizeof szFolder)) {
        return E_FAIL;
    }
    if ((hr = loader->SetAudienceFolder(szFolder)) < 0) {
        return hr;
    }
    {
        ProducerRef<ProducerAudience> audience;
        hr = loader->LoadAudience(static_cast<std::uint32_t>(nAudience), audience.put(), 0);
        hr = Delivered(hr, audience.get());
        if (hr < 0 || (hr = collection->AddAudience(audience.get())) < 0) {
            return hr;
        }
    }
    // Read after the addition, so the count includes the audience just loaded.
    const std::int32_t nAudiences = collection->GetAudienceCount();
    for (std::int32_t j = 0; j < nAudiences; ++j) {
        ProducerRef<ProducerAudience> audience;
        hr = collection->GetAudience(static_cast<std::uint32_t>(j), audience.put());
        hr = Delivered(hr, audience.get());
        if (hr < 0) {
            return hr;
        }
        const std::int32_t nStreams = audience->GetStreamCount();
        for (std::int32_t k = 0; k < nStreams; ++k) {
            ProducerRef<ProducerPropertyBag> stream;
            hr = audience->GetStream(static_cast<std::uint32_t>(k), stream.put());
            hr = Delivered(hr, stream.get());
            if (hr < 0) {
                return hr;
            }
            const char* pszType = nullptr;
            if ((hr = stream->GetText("pluginType", &pszType)) < 0) {
                return hr;
            }
            // Only video streams get the latency and key-frame limits; every stream gets the
            // complexity setting.
            if (pszType != nullptr && std::strcmp(pszType, "videoStream") == 0) {
                if ((hr = stream->SetDouble("maxStartupLatency", 4.0)) < 0 ||
                    (hr = stream->SetDouble("maxKeyFrameInterval", 10.0)) < 0) {
                    return hr;
                }
            }
            if ((hr = stream->SetText("encodingComplexity", "medium")) < 0) {
                return hr;
            }
        }
    }
    // On success the answer is PRODUCER_OK rather than the last call's own success code.
    return hr < 0 ? hr : PRODUCER_OK;
}

std::int32_t CRealMediaEncoder::Encode() {
    {
        // A stop that came before the job existed ends the job before it starts.
        std::lock_guard lock(m_stopLock);
        if (m_bStopRequested) {
            m_pJob->StopEncode();
        }
        // When the library has no such export the pointer stays null, the lookup repeats on each
        // encode, and pausing does nothing.
        if (m_pfnPauseEncoders == nullptr) {
            m_pfnPauseEncoders = reinterpret_cast<void (*)(int)>(
                platform::findLibraryExport(m_hLibrary, "ReelsmithPauseEncoders"));
        }
        if (m_pfnPauseEncoders != nullptr) {
            m_pfnPauseEncoders(m_bPaused ? 1 : 0);
        }
    }
    // Runs outside the lock, so bStop and SetPaused on other threads are not held up while the job
    // encodes.
    const std::int32_t hr = m_pJob->Encode(1);
    if (m_pEventSink != nullptr) {
        // Copied before the sink is released; this replaces any reason set earlier in bRun.
        m_szFailureReason = m_pEventSink->FailureReason();
        m_bDamagedInput = m_pEventSink->MetDamagedInput();
        ProducerRef<ProducerEventSource> source;
        const std::int32_t hrSource = m_pJob->GetEventSource(source.put());
        if (Delivered(hrSource, source.get()) >= 0) {
            source->DetachSink(m_pEventSink);
        }
        // The event source is dropped before the sink is released.
        source.reset();
        ReleaseAndForget(m_pEventSink);
    }
    return hr;
}

// Sets the flag even when there is no job, so Encode can hand it on later. The flag stays until
// ClearStop, so later runs are stopped as well. The answer is always 1.
std::int32_t CRealMediaEncoder::bStop() {
    try {
        std::lock_guard lock(m_stopLock);
        m_bStopRequested = true;
        if (m_pJob != nullptr) {
            m_pJob->StopEncode();
        }
    } catch (...) {
        // Nothing raised by the library may leave the engine.
    }
    return 1;
}

void CRealMediaEncoder::ClearStop() {
    std::lock_guard lock(m_stopLock);
    m_bStopRequested = false;
}

void CRealMediaEncoder::SetPaused(bool bPaused) {
    try {
        std::lock_guard lock(m_stopLock);
        // Stored so that Encode can hand it on when it finds the export.
        m_bPaused = bPaused;
        if (m_pfnPauseEncoders != nullptr) {
            m_pfnPauseEncoders(bPaused ? 1 : 0);
        }
    } catch (...) {
        // Nothing raised by the library may leave the engine.
    }
}

// Answers 1 without reading the file or filling the job.
std::int32_t CRealMediaEncoder::bGetMediaFileContent(const char*, ConvertJob*) {
    return 1;
}

// Process events are not used by this encoder; every one answers 1.
std::int32_t CRealMediaEncoder::OnProcessEvent(std::int32_t, std::intptr_t, std::int32_t) {
    return 1;
}

// Does nothing; this encoder starts no child process.
void CRealMediaEncoder::SetProcessHandle(std::intptr_t) {}

// Does nothing; the mode does not affect this encoder.
void CRealMediaEncoder::SetMode(std::int32_t) {}
