// The encoder's event sink: its query rule, its reference count and its event table.
#include "COMMON/CEncodeEventSink.h"
#include "RealMediaFixture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using realmedia::ProgressRecorder;

namespace {

// One reference held by the test for the sink's life; released at the end.
struct HeldSink {
    // The reference count starts at 0, as the next test shows, so after this AddRef the test holds
    // the only reference and the destructor's Release frees the sink.
    explicit HeldSink(ProgressRecorder* recorder)
        : sink(new CEncodeEventSink(&ProgressRecorder::Callback, recorder)) {
        sink->AddRef();
    }
    ~HeldSink() { sink->Release(); }
    CEncodeEventSink* sink;
};

} // namespace

TEST(EncodeEventSink, QueryAnswersItselfOnlyForTheSinkIdentifier) {
    ProgressRecorder recorder;
    HeldSink held(&recorder);
    // A null out-pointer is refused with E_POINTER before the identifier is looked at.
    EXPECT_EQ(held.sink->QueryInterface(IID_ENCODE_EVENT_SINK, nullptr), E_POINTER);

    void* place = &recorder; // anything recognisable
    // Every other identifier answers E_FAIL and leaves the caller's pointer as it was.
    for (const ProducerGuid& other : {IID_UNKNOWN, IID_ENCODING_JOB, IID_PROPERTY_BAG}) {
        EXPECT_EQ(held.sink->QueryInterface(other, &place), E_FAIL);
        EXPECT_EQ(place, &recorder) << "the place stays untouched";
    }
    ASSERT_EQ(held.sink->QueryInterface(IID_ENCODE_EVENT_SINK, &place), 0);
    // The pointer handed out is the sink seen through its ProducerEventSink base.
    EXPECT_EQ(place, static_cast<ProducerEventSink*>(held.sink));
    // The query took a reference: 2 now, so the next add answers 3.
    EXPECT_EQ(held.sink->AddRef(), 3u);
    // The two Releases bring the count back to 1, the reference HeldSink drops when it is
    // destroyed.
    EXPECT_EQ(held.sink->Release(), 2u);
    EXPECT_EQ(held.sink->Release(), 1u);
}

// Four threads each add and then remove 20000 references, so the count ends back at 1 only if
// every change is atomic.
TEST(EncodeEventSink, CountIsInterlockedAndTheLastReleaseAnswers0) {
    ProgressRecorder recorder;
    auto* sink = new CEncodeEventSink(&ProgressRecorder::Callback, &recorder);
    EXPECT_EQ(sink->AddRef(), 1u);
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([sink] {
            for (int i = 0; i < kRounds; ++i) {
                sink->AddRef();
            }
            for (int i = 0; i < kRounds; ++i) {
                sink->Release();
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    // An answer of 2 proves the count was back at 1 after the threads.
    EXPECT_EQ(sink->AddRef(), 2u);
    EXPECT_EQ(sink->Release(), 1u);
    EXPECT_EQ(sink->Release(), 0u); // deleted here; the sanitizer build checks that it was
}

// Type 0 reports 1 with or without a value, type 1 reports 100, and type 6 reports the given value
// (37) only when one is passed. Every other type, including negative or large ones, calls nothing,
// and all return 0.
TEST(EncodeEventSink, EventTable) {
    struct Case {
        std::int32_t type;
        bool withValue;
        std::vector<std::int32_t> calls;
    } cases[] = {
        {0, false, {1}}, {0, true, {1}}, {1, false, {100}}, {6, true, {37}},
        {6, false, {}},  {2, true, {}},  {3, true, {}},     {4, true, {}},
        {5, true, {}},   {7, true, {}},  {100, true, {}},   {-1, true, {}},
    };
    for (const Case& c : cases) {
        ProgressRecorder recorder;
        HeldSink held(&recorder);
        const std::int32_t value = 37;
        const std::int32_t result =
            held.sink->OnEncodeEvent(c.type, c.withValue ? &value : nullptr, nullptr, nullptr);
        EXPECT_EQ(result, 0) << "type " << c.type;
        EXPECT_EQ(recorder.values(), c.calls) << "type " << c.type;
    }
}
