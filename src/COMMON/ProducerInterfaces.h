#pragma once
// The objects of the RealMedia producer library as the encoder and the library both see
// them. Every object is reached through a table of methods, and the encoder calls them by
// position: the classes below are abstract and keep each method at the position the
// library answers it, with placeholders in the gaps. None of them has a virtual
// destructor (it would take table positions); objects end through Release().
//
// Results are 32-bit codes, negative on failure; count methods answer counts.

#include <cstdint>

// An interface identifier.
struct ProducerGuid {
    std::uint32_t nData1;
    std::uint16_t nData2;
    std::uint16_t nData3;
    std::uint8_t aData4[8];

    friend constexpr bool operator==(const ProducerGuid& a, const ProducerGuid& b) {
        if (a.nData1 != b.nData1 || a.nData2 != b.nData2 || a.nData3 != b.nData3) {
            return false;
        }
        for (int i = 0; i < 8; ++i) {
            if (a.aData4[i] != b.aData4[i]) {
                return false;
            }
        }
        return true;
    }
};

// Result codes.
constexpr std::int32_t PRODUCER_OK = 0;
// Success of an encode that a stop ended early: what it finished is at the destination,
// when anything was.
constexpr std::int32_t PRODUCER_S_STOPPED = 1;
constexpr std::int32_t E_NOTIMPL = static_cast<std::int32_t>(0x80004001u);
constexpr std::int32_t E_NOINTERFACE = static_cast<std::int32_t>(0x80004002u);
constexpr std::int32_t E_POINTER = static_cast<std::int32_t>(0x80004003u);
constexpr std::int32_t E_FAIL = static_cast<std::int32_t>(0x80004005u);
constexpr std::int32_t E_UNEXPECTED = static_cast<std::int32_t>(0x8000FFFFu);
constexpr std::int32_t E_OUTOFMEMORY = static_cast<std::int32_t>(0x8007000Eu);
constexpr std::int32_t E_INVALIDARG = static_cast<std::int32_t>(0x80070057u);

// Identifiers the encoder asks the library for.
constexpr ProducerGuid IID_UNKNOWN = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr ProducerGuid IID_ENCODING_JOB = {
    0x06ADF590, 0x64C6, 0x48FC, {0xA5, 0xFB, 0xDA, 0x1A, 0xB6, 0xFB, 0x45, 0xF4}};
constexpr ProducerGuid IID_PROPERTY_BAG = {
    0x4C959CF0, 0x35F9, 0x40F2, {0x84, 0xDD, 0x09, 0x15, 0x37, 0x70, 0x2C, 0x34}};
constexpr ProducerGuid IID_FILE_INPUT = {
    0x8EF8B674, 0x85AA, 0x428A, {0xBD, 0xAD, 0x12, 0x55, 0x29, 0xE7, 0x47, 0x02}};
constexpr ProducerGuid IID_PREFILTER = {
    0x2717FED5, 0xB783, 0x41F9, {0xBC, 0x57, 0x79, 0xD6, 0x3E, 0xEA, 0xA1, 0xF1}};
constexpr ProducerGuid IID_OUTPUT_PROFILE = {
    0x27F7E0E3, 0x6FD2, 0x11D5, {0x96, 0xE7, 0x00, 0xD0, 0xB7, 0x06, 0x8A, 0x6E}};
constexpr ProducerGuid IID_FILE_DESTINATION = {
    0xB09208E7, 0xA692, 0x4ACF, {0x9E, 0x59, 0x74, 0x64, 0xD7, 0xD5, 0x34, 0x89}};
constexpr ProducerGuid IID_MEDIA_SETTINGS = {
    0xACAB0452, 0x6FED, 0x11D5, {0x96, 0xE7, 0x00, 0xD0, 0xB7, 0x06, 0x8A, 0x6E}};
constexpr ProducerGuid IID_AUDIENCE_LOADER = {
    0x45D2135C, 0x6B46, 0x4D02, {0xB7, 0xEC, 0xE2, 0x78, 0x91, 0xBC, 0x75, 0x1A}};
constexpr ProducerGuid IID_TRACE_SETUP = {
    0xE50F7E51, 0x4640, 0x11D5, {0x93, 0x5B, 0x00, 0xD0, 0xB7, 0x49, 0xDE, 0x42}};
constexpr ProducerGuid IID_TRACE_LOG = {
    0x478D6411, 0xA712, 0x11D5, {0x93, 0x74, 0x00, 0xD0, 0xB7, 0x49, 0xDE, 0x42}};
constexpr ProducerGuid IID_ENCODE_EVENT_SINK = {
    0x7D8D5E8D, 0x9A0D, 0x459A, {0xB9, 0xC8, 0x73, 0x9B, 0x9F, 0xEE, 0xA8, 0x2F}};

// Event types the library sends to an event sink.
constexpr std::int32_t PRODUCER_EVENT_STARTED = 0;
constexpr std::int32_t PRODUCER_EVENT_FINISHED = 1;
// value: the failure's result code; the first reserved place, when not null, the reason as
// zero-ended text, valid during the call.
constexpr std::int32_t PRODUCER_EVENT_FAILED = 2;
constexpr std::int32_t PRODUCER_EVENT_PROGRESS = 6; // value: percent done
// The source was damaged or cut short where it was read: the file made from it may be
// shorter than the source's stated length. Sent once, before FINISHED.
constexpr std::int32_t PRODUCER_EVENT_DAMAGED_INPUT = 7;

// The library's two exports, called by name.
constexpr const char* PRODUCER_EXPORT_SET_ACCESS_PATH = "SetDLLAccessPath";
constexpr const char* PRODUCER_EXPORT_CREATE_JOB_FACTORY = "HXTCreateJobFactory";

// A method that only holds a table position; the library answers it with E_NOTIMPL.
// clang-format off
#define PRODUCER_PLACEHOLDER(n) \
    virtual std::int32_t Placeholder##n() { return E_NOTIMPL; }

#define PRODUCER_PLACEHOLDERS_16_TO_41 \
    PRODUCER_PLACEHOLDER(16) PRODUCER_PLACEHOLDER(17) PRODUCER_PLACEHOLDER(18) \
    PRODUCER_PLACEHOLDER(19) PRODUCER_PLACEHOLDER(20) PRODUCER_PLACEHOLDER(21) \
    PRODUCER_PLACEHOLDER(22) PRODUCER_PLACEHOLDER(23) PRODUCER_PLACEHOLDER(24) \
    PRODUCER_PLACEHOLDER(25) PRODUCER_PLACEHOLDER(26) PRODUCER_PLACEHOLDER(27) \
    PRODUCER_PLACEHOLDER(28) PRODUCER_PLACEHOLDER(29) PRODUCER_PLACEHOLDER(30) \
    PRODUCER_PLACEHOLDER(31) PRODUCER_PLACEHOLDER(32) PRODUCER_PLACEHOLDER(33) \
    PRODUCER_PLACEHOLDER(34) PRODUCER_PLACEHOLDER(35) PRODUCER_PLACEHOLDER(36) \
    PRODUCER_PLACEHOLDER(37) PRODUCER_PLACEHOLDER(38) PRODUCER_PLACEHOLDER(39) \
    PRODUCER_PLACEHOLDER(40) PRODUCER_PLACEHOLDER(41)

#define PRODUCER_PLACEHOLDERS_3_TO_41 \
    PRODUCER_PLACEHOLDER(3) PRODUCER_PLACEHOLDER(4) PRODUCER_PLACEHOLDER(5) \
    PRODUCER_PLACEHOLDER(6) PRODUCER_PLACEHOLDER(7) PRODUCER_PLACEHOLDER(8) \
    PRODUCER_PLACEHOLDER(9) PRODUCER_PLACEHOLDER(10) PRODUCER_PLACEHOLDER(11) \
    PRODUCER_PLACEHOLDER(12) PRODUCER_PLACEHOLDER(13) PRODUCER_PLACEHOLDER(14) \
    PRODUCER_PLACEHOLDER(15) PRODUCER_PLACEHOLDERS_16_TO_41
// clang-format on

// 0 query, 1 add reference, 2 release.
class ProducerUnknown {
public:
    virtual std::int32_t QueryInterface(const ProducerGuid& iid, void** ppObject) = 0; // 0
    virtual std::uint32_t AddRef() = 0;                                                // 1
    virtual std::uint32_t Release() = 0;                                               // 2

protected:
    ~ProducerUnknown() = default;
};

// Named properties: unsigned 32-bit, double and text. A text read answers a pointer that
// stays valid while the object lives and the property is not set again.
class ProducerPropertyBag : public ProducerUnknown {
public:
    PRODUCER_PLACEHOLDER(3)
    virtual std::int32_t GetUnsigned(const char* pszName, std::uint32_t* pnValue) = 0; // 4
    PRODUCER_PLACEHOLDER(5)
    PRODUCER_PLACEHOLDER(6)
    PRODUCER_PLACEHOLDER(7)
    PRODUCER_PLACEHOLDER(8)
    virtual std::int32_t SetUnsigned(const char* pszName, std::uint32_t nValue) = 0; // 9
    PRODUCER_PLACEHOLDER(10)
    PRODUCER_PLACEHOLDER(11)
    PRODUCER_PLACEHOLDER(12)
    virtual std::int32_t SetDouble(const char* pszName, double dValue) = 0;        // 13
    virtual std::int32_t GetText(const char* pszName, const char** ppszValue) = 0; // 14
    virtual std::int32_t SetText(const char* pszName, const char* pszValue) = 0;   // 15

protected:
    ~ProducerPropertyBag() = default;
};

// The job's file input; prefilters are property bags made by the factory.
class ProducerInput : public ProducerPropertyBag {
public:
    PRODUCER_PLACEHOLDERS_16_TO_41
    virtual std::int32_t AddPrefilter(ProducerPropertyBag* pPrefilter) = 0; // 42

protected:
    ~ProducerInput() = default;
};

// One target audience with its streams (each stream a property bag).
class ProducerAudience : public ProducerPropertyBag {
public:
    PRODUCER_PLACEHOLDERS_16_TO_41
    virtual std::int32_t AddStream(ProducerPropertyBag* pStream) = 0;                         // 42
    virtual std::int32_t GetStream(std::uint32_t nIndex, ProducerPropertyBag** ppStream) = 0; // 43
    PRODUCER_PLACEHOLDER(44)
    PRODUCER_PLACEHOLDER(45)
    virtual std::int32_t GetStreamCount() = 0; // 46

protected:
    ~ProducerAudience() = default;
};

class ProducerAudienceCollection : public ProducerUnknown {
public:
    PRODUCER_PLACEHOLDERS_3_TO_41
    virtual std::int32_t AddAudience(ProducerAudience* pAudience) = 0;                         // 42
    virtual std::int32_t GetAudience(std::uint32_t nIndex, ProducerAudience** ppAudience) = 0; // 43
    PRODUCER_PLACEHOLDER(44)
    PRODUCER_PLACEHOLDER(45)
    virtual std::int32_t GetAudienceCount() = 0; // 46

protected:
    ~ProducerAudienceCollection() = default;
};

// One output of the job: destinations, media settings and audiences.
class ProducerOutputProfile : public ProducerUnknown {
public:
    PRODUCER_PLACEHOLDERS_3_TO_41
    virtual std::int32_t AddDestination(ProducerPropertyBag* pDestination) = 0; // 42
    PRODUCER_PLACEHOLDER(43)
    PRODUCER_PLACEHOLDER(44)
    PRODUCER_PLACEHOLDER(45)
    PRODUCER_PLACEHOLDER(46)
    virtual std::int32_t GetAudienceCollection(ProducerAudienceCollection** ppCollection) = 0; // 47
    virtual std::int32_t SetMediaSettings(ProducerPropertyBag* pSettings) = 0;                 // 48

protected:
    ~ProducerOutputProfile() = default;
};

// Receives the job's events (implemented by the encoder).
class ProducerEventSink : public ProducerUnknown {
public:
    virtual std::int32_t OnEncodeEvent(std::int32_t nType, const std::int32_t* pnValue,
                                       void* pReserved1, void* pReserved2) = 0; // 3

protected:
    ~ProducerEventSink() = default;
};

class ProducerEventSource : public ProducerUnknown {
public:
    virtual std::int32_t AttachSink(ProducerEventSink* pSink) = 0; // 3
    virtual std::int32_t DetachSink(ProducerEventSink* pSink) = 0; // 4

protected:
    ~ProducerEventSource() = default;
};

class ProducerEncodingJob : public ProducerUnknown {
public:
    PRODUCER_PLACEHOLDERS_3_TO_41
    // Encodes with nWait 1 and returns when the encode has ended.
    virtual std::int32_t Encode(std::uint32_t nWait) = 0; // 42
    // Ends a running encode early, from any thread; asked before Encode, it keeps the
    // encode from starting. Encode then answers PRODUCER_S_STOPPED.
    virtual std::int32_t StopEncode() = 0; // 43
    PRODUCER_PLACEHOLDER(44)
    virtual std::int32_t GetInput(ProducerInput** ppInput) = 0;                 // 45
    virtual std::int32_t SetInput(ProducerInput* pInput) = 0;                   // 46
    virtual std::int32_t AddOutputProfile(ProducerOutputProfile* pProfile) = 0; // 47
    virtual std::int32_t GetOutputProfile(std::uint32_t nIndex,
                                          ProducerOutputProfile** ppProfile) = 0; // 48
    PRODUCER_PLACEHOLDER(49)
    PRODUCER_PLACEHOLDER(50)
    PRODUCER_PLACEHOLDER(51)
    PRODUCER_PLACEHOLDER(52)
    PRODUCER_PLACEHOLDER(53)
    virtual std::int32_t GetEventSource(ProducerEventSource** ppSource) = 0; // 54

protected:
    ~ProducerEncodingJob() = default;
};

// Reads audiences from the audience folder; the index is the position of the audience's
// name in byte order among the audiences there.
class ProducerAudienceLoader : public ProducerUnknown {
public:
    virtual std::int32_t SetAudienceFolder(const char* pszFolder) = 0; // 3
    PRODUCER_PLACEHOLDER(4)
    virtual std::int32_t LoadAudience(std::uint32_t nIndex, ProducerAudience** ppAudience,
                                      std::uint32_t nFlags) = 0; // 5

protected:
    ~ProducerAudienceLoader() = default;
};

// Logging set-up, first object: the folder the library's logging belongs to.
class ProducerTraceSetup : public ProducerUnknown {
public:
    PRODUCER_PLACEHOLDER(3)
    virtual std::int32_t SetTraceFolder(const char* pszFolder) = 0; // 4

protected:
    ~ProducerTraceSetup() = default;
};

// Logging set-up, second object: the trace file and its detail level.
class ProducerTraceLog : public ProducerUnknown {
public:
    virtual std::int32_t OpenTraceFile(const char* pszPath) = 0; // 3
    PRODUCER_PLACEHOLDER(4)
    PRODUCER_PLACEHOLDER(5)
    PRODUCER_PLACEHOLDER(6)
    PRODUCER_PLACEHOLDER(7)
    virtual std::int32_t SetTraceLevel(std::uint32_t nLevel) = 0; // 8

protected:
    ~ProducerTraceLog() = default;
};

// Makes every other object by its identifier.
class ProducerJobFactory : public ProducerUnknown {
public:
    virtual std::int32_t CreateInstance(const ProducerGuid& iid, void** ppObject) = 0; // 3
    virtual std::int32_t CreateInstanceFromBag(const ProducerGuid& iid, ProducerPropertyBag* pBag,
                                               void** ppObject, std::uint32_t nReserved1,
                                               std::uint32_t nReserved2) = 0; // 4

protected:
    ~ProducerJobFactory() = default;
};

using SetAccessPathFunction = std::int32_t (*)(const char* pszAccessPaths);
using CreateJobFactoryFunction = std::int32_t (*)(ProducerJobFactory** ppFactory);

// Holds one reference on a library object and releases it when it goes.
template <class T> class ProducerRef {
public:
    ProducerRef() = default;
    explicit ProducerRef(T* p) : m_p(p) {}
    ~ProducerRef() { reset(); }
    ProducerRef(const ProducerRef&) = delete;
    ProducerRef& operator=(const ProducerRef&) = delete;
    ProducerRef(ProducerRef&& other) noexcept : m_p(other.detach()) {}
    ProducerRef& operator=(ProducerRef&& other) noexcept {
        if (this != &other) {
            reset();
            m_p = other.detach();
        }
        return *this;
    }
    // Takes a new reference on p.
    static ProducerRef retain(T* p) {
        if (p != nullptr) {
            p->AddRef();
        }
        return ProducerRef(p);
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // The place a library call writes a new object into; releases what was held.
    T** put() {
        reset();
        return &m_p;
    }
    // Takes over the reference of an object handed out through an untyped place.
    void attach(void* p) {
        reset();
        m_p = static_cast<T*>(p);
    }
    void reset() {
        if (m_p != nullptr) {
            m_p->Release();
            m_p = nullptr;
        }
    }
    T* detach() {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }

private:
    T* m_p = nullptr;
};
