// Slider, clock and state arithmetic of the previewing windows, as tables.
#include <gst/gst.h>

#include "batch/FormatClock.h"
#include "preview/GraphState.h"
#include "preview/PreviewArithmetic.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Quiet NaN and infinity feed the cases that must fall back to zero instead of turning into a
// meaningless integer.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// The slider runs from 0 to 100, and the value is position divided by duration times 100,
// truncated rather than rounded. So 2.9999 of 3 is 99.99, which gives 99, and 99.99 of 100 also
// gives 99. Positions below zero or past the end are clamped to 0 and 100. Any length that is
// zero, negative, NaN or infinite gives 0, and so does a NaN position.
TEST(PreviewArithmetic, SliderValueForPosition) {
    struct Case {
        double position;
        double duration;
        int value;
    } cases[] = {
        {33.3, 100, 33},   {0, 100, 0},  {99.99, 100, 99}, {100, 100, 100},
        {100.4, 100, 100}, // a position read just past the end stays in range
        {5.25, 10.5, 50},  {1, 3, 33},   {2.9999, 3, 99},  {-1, 100, 0},
        {10, 0, 0}, // a zero length never divides
        {10, -5, 0},       {10, NaN, 0}, {10, Inf, 0},     {NaN, 100, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SliderValueForPosition(c.position, c.duration), c.value)
            << c.position << " of " << c.duration;
    }
}

// This is the reverse direction: the value over 100 times the length. So 50 of 10.5 s is 5.25 s,
// and 100 of 3 s is the whole 3 s.
TEST(PreviewArithmetic, SeekSecondsForSlider) {
    struct Case {
        int value;
        double duration;
        double seconds;
    } cases[] = {{50, 10.5, 5.25}, {0, 10.5, 0}, {100, 3, 3}, {33, 100, 33}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(SeekSecondsForSlider(c.value, c.duration), c.seconds) << c.value;
    }
    // 5.25 s is 52,500,000 units of 100 ns.
    EXPECT_EQ(static_cast<long long>(SeekSecondsForSlider(50, 10.5) * 1e7), 52500000LL);
}

// WholeSeconds truncates and turns negatives and NaN into 0, and FormatClock lets the hours grow
// past two digits. The 1e12 s case comes out as 2147483647 s, the largest 32-bit int, which is
// 596523 h with 847 s left over, that is 14 min 7 s.
TEST(PreviewArithmetic, WholeSecondsAndFormatClock) {
    struct Case {
        double seconds;
        const char* clock;
    } cases[] = {{0, "00:00:00"},    {3725, "01:02:05"},    {360000, "100:00:00"},
                 {5.25, "00:00:05"}, {59.999, "00:00:59"},  {-3, "00:00:00"},
                 {NaN, "00:00:00"},  {1e12, "596523:14:07"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FormatClock(WholeSeconds(c.seconds)), c.clock) << c.seconds;
    }
}

// DecideTick compares what the slider and the clock show now with what the read position gives,
// and asks for a write only where they differ. With a usable length, the clock is written only
// together with the slider: in the first case the clock shows 12 against 33, yet nothing is
// written. With a zero length, the slider is left alone and only the clock follows the whole
// seconds. A NaN length sends the slider back to 0.
TEST(PreviewArithmetic, WhatATimerTickWrites) {
    struct Case {
        const char* name;
        bool positionRead;
        double position;
        double duration;
        int sliderNow;
        int clockNow;
        TickWrites expected;
    } cases[] = {
        {"value unchanged writes nothing", true, 33.3, 100, 33, 12, {}},
        {"value changed writes slider and clock", true, 33.3, 100, 32, 12, {true, 33, true, 33}},
        {"back to the start after the end", true, 0.1, 2, 95, 1, {true, 5, true, 0}},
        {"unread position is not used", false, 77, 100, 0, 0, {}},
        {"zero length: slider stays, clock counts", true, 4.2, 0, 0, 3, {false, 0, true, 4}},
        {"zero length, same second: nothing", true, 4.9, 0, 0, 4, {}},
        {"unusable length puts the slider back", true, 4.2, NaN, 20, 4, {true, 0, true, 4}},
    };
    for (const Case& c : cases) {
        const TickWrites w =
            DecideTick(c.positionRead, c.position, c.duration, c.sliderNow, c.clockNow);
        EXPECT_EQ(w.slider, c.expected.slider) << c.name;
        EXPECT_EQ(w.sliderValue, c.expected.sliderValue) << c.name;
        EXPECT_EQ(w.clock, c.expected.clock) << c.name;
        EXPECT_EQ(w.clockSeconds, c.expected.clockSeconds) << c.name;
    }
}

// The pipeline's answer to a state query maps onto the graph states. READY and NULL both count as
// stopped, and NO_PREROLL counts as a success. An ASYNC answer counts as its pending state when it
// has one and as its current state when it has none. FAILURE gives -1.
TEST(PreviewArithmetic, GraphStateFromPipeline) {
    struct Case {
        GstStateChangeReturn answer;
        GstState current;
        GstState pending;
        int state;
    } cases[] = {
        {GST_STATE_CHANGE_SUCCESS, GST_STATE_PLAYING, GST_STATE_VOID_PENDING, GRAPH_RUNNING},
        {GST_STATE_CHANGE_SUCCESS, GST_STATE_PAUSED, GST_STATE_VOID_PENDING, GRAPH_PAUSED},
        {GST_STATE_CHANGE_SUCCESS, GST_STATE_READY, GST_STATE_VOID_PENDING, GRAPH_STOPPED},
        {GST_STATE_CHANGE_SUCCESS, GST_STATE_NULL, GST_STATE_VOID_PENDING, GRAPH_STOPPED},
        {GST_STATE_CHANGE_NO_PREROLL, GST_STATE_PLAYING, GST_STATE_VOID_PENDING, GRAPH_RUNNING},
        // still on its way: counted as where it is heading
        {GST_STATE_CHANGE_ASYNC, GST_STATE_PAUSED, GST_STATE_PLAYING, GRAPH_RUNNING},
        {GST_STATE_CHANGE_ASYNC, GST_STATE_READY, GST_STATE_PAUSED, GRAPH_PAUSED},
        {GST_STATE_CHANGE_ASYNC, GST_STATE_PAUSED, GST_STATE_VOID_PENDING, GRAPH_PAUSED},
        {GST_STATE_CHANGE_FAILURE, GST_STATE_PLAYING, GST_STATE_VOID_PENDING, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GraphStateFromPipeline(c.answer, c.current, c.pending), c.state)
            << c.answer << " " << c.current << " " << c.pending;
    }
}

} // namespace
