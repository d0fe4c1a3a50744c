#include "COMMON/EventLog.h"
#include "platform/SystemLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using testsupport::EventLogCapture;

namespace {

TEST(EventLogTest, FileSinkKeepsTypeIdentifierAndText) {
    EventLogCapture log;
    EXPECT_EQ(WriteEventLog(EVENTLOG_ERROR_TYPE, 1, "Module:x,Line:1,broken"), 1);
    EXPECT_EQ(WriteEventLog(EVENTLOG_INFORMATION_TYPE, 3, "-i \"a\\b\"\nsecond line\r"), 1);
    EXPECT_EQ(WriteEventLog(EVENTLOG_ERROR_TYPE, 1, ""), 1);
    EXPECT_EQ(WriteEventLog(EVENTLOG_ERROR_TYPE, 1, nullptr), 1);

    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].type, 1);
    EXPECT_EQ(entries[0].id, 1u);
    EXPECT_EQ(entries[0].text, "Module:x,Line:1,broken");
    EXPECT_EQ(entries[1].type, 4);
    EXPECT_EQ(entries[1].id, 3u);
    EXPECT_EQ(entries[1].text, "-i \"a\\b\"\nsecond line\r");
    // An empty text is an insertion string; a null text is none at all.
    EXPECT_TRUE(entries[2].hasText);
    EXPECT_EQ(entries[2].text, "");
    EXPECT_FALSE(entries[3].hasText);
}

TEST(EventLogTest, UnopenableLogAnswersZero) {
    EventLogCapture log;
    ::setenv("REELSMITH_EVENT_LOG", "/nonexistent-folder/for/sure/events.log", 1);
    EXPECT_EQ(WriteEventLog(EVENTLOG_ERROR_TYPE, 1, "lost"), 0);
}

TEST(EventLogTest, ReportsAreCutToTheirBuffers) {
    const std::string line(600, 'x');
    const std::string report =
        ComposeReport(REPORT_BUFFER_SIZE, EventReport::OUTPUT_LINE_FORMAT,
                      EventReport::FFMPEG_MODULE_NUMBER, EventReport::OUTPUT_LINE_PLACE, line.c_str());
    EXPECT_EQ(report.size(), 255u);
    EXPECT_EQ(report.substr(0, 40), "Module:ffff01,Line:PostMessage,Error Inf");

    const std::string runner =
        ComposeReport(RUNNER_REPORT_BUFFER_SIZE, EventReport::RUNNER_READ_FAILED_FORMAT,
                      EventReport::RUNNER_MODULE, EventReport::RUNNER_PLACE,
                      std::string(2000, 'y').c_str());
    EXPECT_EQ(runner.size(), 1023u);
    EXPECT_EQ(runner.substr(0, 51), "Module:CFFMPEGENCODER,Line:PostMessage,Error Info :");
}

TEST(EventLogTest, FileLineFormatRoundTrips) {
    const char* texts[] = {"plain", "tab\tinside", "back\\slash\\n literal", "lf\nand\rcr", ""};
    for (const char* t : texts) {
        const auto e = testsupport::parseEventLine(platform::formatEventLogFileLine(4, 3, t));
        EXPECT_EQ(e.type, 4);
        EXPECT_EQ(e.id, 3u);
        EXPECT_TRUE(e.hasText);
        EXPECT_EQ(e.text, t);
    }
}

} // namespace
