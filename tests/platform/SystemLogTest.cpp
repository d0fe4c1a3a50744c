/*
 * Checks the two ways an event entry leaves the program. With a log file named, WriteEventLog
 * appends a line of type, identifier and text that parseEventLine must read back unchanged, and
 * ComposeReport cuts reports to their buffer. With none named, writeSystemLogEntry sends a
 * datagram to the journal's socket, or to syslog's where no journal listens. The test binds both
 * sockets itself and reads what arrives, with SystemSinks alive so that no file in the environment
 * takes the entries.
 */
#include "platform/SystemLog.h"
#include "COMMON/EventLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using testsupport::EventLogCapture;

namespace {

TEST(EventLogTest, FileSinkKeepsTypeIdentifierAndText) {
    EventLogCapture log;
    // Each successful write answers 1. The error and information types come back as the numbers 1
    // and 4.
    EXPECT_EQ(WriteEventLog(EVENTLOG_ERROR_TYPE, 1, "Module:x,Line:1,broken"), 1);
    // Quotes, a backslash, a line feed and a carriage return must all survive the file's line
    // format byte for byte.
    EXPECT_EQ(WriteEventLog(EVENTLOG_INFORMATION_TYPE, 3, "-i \"a\\b\"\nsecond line\r"), 1);
    EXPECT_EQ(WriteEventLog(EVENTLOG_ERROR_TYPE, 1, ""), 1);
    // A null text is still written and counted, but as an entry with no text at all.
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
    // The 600-character argument overflows the buffer, so the whole report is cut to 255
    // characters while its start, the module and place fields, stays intact.
    const std::string report = ComposeReport(REPORT_BUFFER_SIZE, EventReport::OUTPUT_LINE_FORMAT,
                                             EventReport::FFMPEG_MODULE_NUMBER,
                                             EventReport::OUTPUT_LINE_PLACE, line.c_str());
    EXPECT_EQ(report.size(), 255u);
    EXPECT_EQ(report.substr(0, 40), "Module:ffff01,Line:PostMessage,Error Inf");

    const std::string runner = ComposeReport(
        RUNNER_REPORT_BUFFER_SIZE, EventReport::RUNNER_READ_FAILED_FORMAT,
        EventReport::RUNNER_MODULE, EventReport::RUNNER_PLACE, std::string(2000, 'y').c_str());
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

#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A datagram socket of the test's own in place of the journal's or syslog's.
class ListeningSocket {
public:
    explicit ListeningSocket(const std::string& path) : m_path(path) {
        // A failed bind, for example because a file already sits at the path, is reported without
        // aborting; the socket then receives nothing.
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    }
    // Unlinking frees the path, so a later run's canStandIn finds it absent again.
    ~ListeningSocket() {
        ::close(m_fd);
        ::unlink(m_path.c_str());
    }
    std::string receive() {
        char buf[65536];
        // MSG_DONTWAIT turns an empty queue into an empty string at once, so the write under test
        // must have delivered before receive is called.
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, MSG_DONTWAIT);
        return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
    }

private:
    std::string m_path;
    int m_fd = -1;
};

// The journal's and syslog's own sockets, bound by the test where the machine has none (a
// build container): what the program sends is then read as the system would receive it.
constexpr const char* kJournalSocket = "/run/systemd/journal/socket";
constexpr const char* kSyslogSocket = "/dev/log";

// The entries go to the system's sinks only while no log file is named.
class SystemSinks {
public:
    SystemSinks() {
        // Removes any log file named in the environment for this object's lifetime; the destructor
        // puts back only a non-empty value.
        if (const char* file = std::getenv("REELSMITH_EVENT_LOG")) {
            m_file = file;
        }
        ::unsetenv("REELSMITH_EVENT_LOG");
    }
    ~SystemSinks() {
        if (!m_file.empty()) {
            ::setenv("REELSMITH_EVENT_LOG", m_file.c_str(), 1);
        }
    }

private:
    std::string m_file;
};

bool canStandIn(const std::string& path) {
    std::error_code ec;
    const auto folder = std::filesystem::path(path).parent_path();
    std::filesystem::create_directories(folder, ec);
    return !std::filesystem::exists(path, ec) && ::access(folder.c_str(), W_OK) == 0;
}

TEST(SystemLogTest, JournalGetsTheFieldsAndSyslogStandsInWithoutIt) {
    if (!canStandIn(kJournalSocket) || !canStandIn(kSyslogSocket)) {
        GTEST_SKIP() << "this machine has a journal or syslog of its own";
    }
    SystemSinks sinks;
    {
        ListeningSocket journal(kJournalSocket);
        ASSERT_TRUE(platform::writeSystemLogEntry("Reelsmith", 1, 3, "line one"));
        const std::string got = journal.receive();
        EXPECT_NE(got.find("SYSLOG_IDENTIFIER=Reelsmith\n"), std::string::npos) << got;
        // Type 1, an error, arrives as journal PRIORITY 3.
        EXPECT_NE(got.find("PRIORITY=3\n"), std::string::npos) << got;
        EXPECT_NE(got.find("REELSMITH_EVENT_ID=3\n"), std::string::npos) << got;
        EXPECT_NE(got.find("MESSAGE=line one\n"), std::string::npos) << got;
        // A text with a line feed travels in the length-prefixed form.
        ASSERT_TRUE(platform::writeSystemLogEntry("Reelsmith", 4, 3, "a\nb"));
        const std::string multi = journal.receive();
        // Twenty bytes: MESSAGE and a line feed, an eight-byte little-endian length of 3, then the
        // bytes a, line feed and b, and a closing line feed. The explicit length is needed because
        // the literal holds zero bytes, which would end a plain C string.
        const std::string expected = std::string("MESSAGE\n\x03\0\0\0\0\0\0\0a\nb\n", 20);
        EXPECT_NE(multi.find(expected), std::string::npos) << multi;
    }
    ListeningSocket syslog(kSyslogSocket);
    ASSERT_TRUE(platform::writeSystemLogEntry("Reelsmith", 4, 3, "-i \"x\""));
    const std::string got = syslog.receive();
    // A priority of 14 is syslog's user facility with informational severity (1 x 8 + 6), matching
    // type 4.
    EXPECT_EQ(got.rfind("<14>", 0), 0u) << got;
    EXPECT_NE(got.find(" Reelsmith["), std::string::npos) << got;
    EXPECT_NE(got.find("]: [event 3] -i \"x\""), std::string::npos) << got;
}

} // namespace
