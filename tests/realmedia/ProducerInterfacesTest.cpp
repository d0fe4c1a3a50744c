// The library's objects are called by table position: every method must stand exactly where
// the library answers it. The position of a virtual method is read from its member pointer
// (the Itanium C++ ABI keeps the table offset there).
#include "COMMON/ProducerInterfaces.h"
#include "COMMON/CEncodeEventSink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// Reads a virtual method's table position from the bytes of its member pointer, or answers -1 when
// the pointer names a non-virtual method. No expected position is -1, so a method that lost its
// virtual keyword fails its case.
template <class Method> std::ptrdiff_t slotOf(Method method) {
    struct Representation {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    } rep{};
    // The two-word layout is assumed: a member pointer of another size stops the build here
    // instead of being misread.
    static_assert(sizeof(Method) == sizeof(Representation));
    std::memcpy(&rep, &method, sizeof rep);
#if defined(__arm__) || defined(__aarch64__)
    // On ARM the virtual flag sits in the low bit of the adjustment, and the pointer word holds
    // the table offset in bytes as it is.
    if ((rep.adj & 1) == 0) {
        return -1;
    }
    // On a 64-bit build an offset of 24 bytes gives position 3.
    return static_cast<std::ptrdiff_t>(rep.ptr / sizeof(void*));
#else
    // Elsewhere the pointer word of a virtual method holds one plus the table offset in bytes, so
    // an odd value marks it virtual.
    if ((rep.ptr & 1) == 0) {
        return -1; // not virtual
    }
    // On a 64-bit build position 3 is stored as 25: (25 - 1) / 8 = 3.
    return static_cast<std::ptrdiff_t>((rep.ptr - 1) / sizeof(void*));
#endif
}

} // namespace

// Positions 0 to 2 hold the three reference methods in every interface here. The bag's and the
// input's readers stand at the same positions, 4 and 14, and each class numbers its own table, so
// two classes may both use 42 or 3.
TEST(ProducerInterfaces, MethodsStandAtTheirPositions) {
    struct Case {
        const char* name;
        std::ptrdiff_t slot;
        std::ptrdiff_t expected;
    } cases[] = {
        {"query", slotOf(&ProducerUnknown::QueryInterface), 0},
        {"add reference", slotOf(&ProducerUnknown::AddRef), 1},
        {"release", slotOf(&ProducerUnknown::Release), 2},
        {"factory create", slotOf(&ProducerJobFactory::CreateInstance), 3},
        {"factory create from bag", slotOf(&ProducerJobFactory::CreateInstanceFromBag), 4},
        {"bag read unsigned", slotOf(&ProducerPropertyBag::GetUnsigned), 4},
        {"bag set unsigned", slotOf(&ProducerPropertyBag::SetUnsigned), 9},
        {"bag set double", slotOf(&ProducerPropertyBag::SetDouble), 13},
        {"bag read text", slotOf(&ProducerPropertyBag::GetText), 14},
        {"bag set text", slotOf(&ProducerPropertyBag::SetText), 15},
        {"input read unsigned", slotOf(&ProducerInput::GetUnsigned), 4},
        {"input read text", slotOf(&ProducerInput::GetText), 14},
        {"input add prefilter", slotOf(&ProducerInput::AddPrefilter), 42},
        {"job encode", slotOf(&ProducerEncodingJob::Encode), 42},
        {"job stop encode", slotOf(&ProducerEncodingJob::StopEncode), 43},
        {"job get input", slotOf(&ProducerEncodingJob::GetInput), 45},
        {"job set input", slotOf(&ProducerEncodingJob::SetInput), 46},
        {"job add output profile", slotOf(&ProducerEncodingJob::AddOutputProfile), 47},
        {"job get output profile", slotOf(&ProducerEncodingJob::GetOutputProfile), 48},
        {"job event source", slotOf(&ProducerEncodingJob::GetEventSource), 54},
        {"profile add destination", slotOf(&ProducerOutputProfile::AddDestination), 42},
        {"profile audiences", slotOf(&ProducerOutputProfile::GetAudienceCollection), 47},
        {"profile media settings", slotOf(&ProducerOutputProfile::SetMediaSettings), 48},
        {"collection add", slotOf(&ProducerAudienceCollection::AddAudience), 42},
        {"collection get", slotOf(&ProducerAudienceCollection::GetAudience), 43},
        {"collection count", slotOf(&ProducerAudienceCollection::GetAudienceCount), 46},
        {"audience read text", slotOf(&ProducerAudience::GetText), 14},
        {"audience get stream", slotOf(&ProducerAudience::GetStream), 43},
        {"audience stream count", slotOf(&ProducerAudience::GetStreamCount), 46},
        {"source attach", slotOf(&ProducerEventSource::AttachSink), 3},
        {"source detach", slotOf(&ProducerEventSource::DetachSink), 4},
        {"sink event", slotOf(&ProducerEventSink::OnEncodeEvent), 3},
        {"our sink's event", slotOf(&CEncodeEventSink::OnEncodeEvent), 3},
        {"loader folder", slotOf(&ProducerAudienceLoader::SetAudienceFolder), 3},
        {"loader load", slotOf(&ProducerAudienceLoader::LoadAudience), 5},
        {"log A folder", slotOf(&ProducerTraceSetup::SetTraceFolder), 4},
        {"log B file", slotOf(&ProducerTraceLog::OpenTraceFile), 3},
        {"log B level", slotOf(&ProducerTraceLog::SetTraceLevel), 8},
    };
    // Every case is checked even after one fails, and a failure names its case.
    for (const Case& c : cases) {
        EXPECT_EQ(c.slot, c.expected) << c.name;
    }
}
