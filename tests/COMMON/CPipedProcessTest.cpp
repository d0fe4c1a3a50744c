/*
 * Runs CPipedProcess against the helper program test-child and checks what the runner reports to
 * its owner. The helper's first argument picks its behaviour: emit text, exit with a code, print
 * its arguments, report its scheduling policy, or read or ignore its input. RecordingOwner stands
 * in for the CVideoEncoder owner. Its OnProcessEvent stores every event and the user value given
 * to Init, can block a test until a line arrives, and can throw on a chosen line. Each case calls
 * Init and then bStart, which returns after the run; Stop and ClearStop act before a run or from
 * another thread.
 */
#include "COMMON/CPipedProcess.h"
#include "COMMON/AppFolder.h"
#include "COMMON/CVideoEncoder.h"
#include "platform/CommandLineSplitter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

using platform::quoteCommandLineArgument;
using testsupport::testChildPath;

namespace {

// One owner callback. For a line event the value is zeroed once the text has been taken, so
// recorded events compare by their text.
struct Event {
    std::int32_t code;
    std::intptr_t value;
    std::string line;
};

// Records every runner event; can wait for a given line and throw on a given line.
class RecordingOwner : public CVideoEncoder {
public:
    std::int32_t bPrepare(ConvertJob*) override { return 1; }
    std::int32_t bStop() override { return 1; }
    std::int32_t bRun(const char*) override { return 1; }
    std::int32_t bSetup(const EncoderSetup*) override { return 1; }
    std::int32_t bGetMediaFileContent(const char*, ConvertJob*) override { return 1; }
    void SetProcessHandle(std::intptr_t h) override { processHandle = h; }
    void SetMode(std::int32_t) override {}

    std::int32_t OnProcessEvent(std::int32_t code, std::intptr_t value,
                                std::int32_t user) override {
        Event e{code, value, {}};
        if (code == PROCESS_LINE) {
            // A line arrives as a value that TakeProcessLine turns into its text.
            e.line = *TakeProcessLine(value);
            e.value = 0;
        }
        {
            // A stop reports from the stopping thread, lines from the run's own.
            std::lock_guard lock(mutex);
            users.push_back(user);
            events.push_back(e);
        }
        changed.notify_all();
        // The throw comes after the event is stored and waiters are woken, so the failing line is
        // still recorded.
        if (code == PROCESS_LINE && !throwOnLine.empty() && e.line == throwOnLine) {
            throw std::runtime_error("owner failed on " + e.line);
        }
        // Stop hands back whatever the owner answers to PROCESS_STOP_SENT; the tests expect
        // stopAnswer here.
        return code == PROCESS_STOP_SENT ? stopAnswer : 1;
    }

    bool waitForLine(const std::string& line) {
        std::unique_lock lock(mutex);
        // This waits at most 60 seconds and returns false on timeout. Each wake-up rescans every
        // event for the line.
        return changed.wait_for(lock, std::chrono::seconds(60), [&] {
            for (const Event& e : events) {
                if (e.code == PROCESS_LINE && e.line == line) {
                    return true;
                }
            }
            return false;
        });
    }

    // This reads events without the mutex, so the tests call it only after bStart or Stop has
    // returned.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const Event& e : events) {
            if (e.code == PROCESS_LINE) {
                out.push_back(e.line);
            }
        }
        return out;
    }

    int count(std::int32_t code) const {
        int n = 0;
        for (const Event& e : events) {
            n += e.code == code ? 1 : 0;
        }
        return n;
    }

    const Event* find(std::int32_t code) const {
        for (const Event& e : events) {
            if (e.code == code) {
                return &e;
            }
        }
        return nullptr;
    }

    std::vector<Event> events;
    std::vector<std::int32_t> users;
    std::intptr_t processHandle = 0;
    std::string throwOnLine;
    std::int32_t stopAnswer = 7;
    std::mutex mutex;
    std::condition_variable changed;
};

// Quotes the helper's path and each argument separately: {"emit", "a b"} gives the quoted path,
// then emit, then "a b" quoted as one argument.
std::string childLine(const std::vector<std::string>& args) {
    std::string line = quoteCommandLineArgument(testChildPath());
    for (const std::string& a : args) {
        line += ' ';
        line += quoteCommandLineArgument(a);
    }
    return line;
}

struct LineCase {
    const char* name;
    std::vector<std::string> childArgs;
    std::vector<std::string> lines;
};

TEST(CPipedProcessTest, SplitsOutputIntoLines) {
    // 1023 x's plus the carriage return make exactly 1024 bytes, which fills the first read.
    const std::string full1024(1023, 'x');
    const LineCase cases[] = {
        {"crlf", {"emit", "a\\r\\nb\\n"}, {"a", "b"}},
        {"final line without line feed", {"emit", "one\\ntwo"}, {"one", "two"}},
        {"empty lines kept", {"emit", "\\n\\r\\nz\\n"}, {"", "", "z"}},
        {"lone carriage return stays", {"emit", "a\\rb\\n"}, {"a\rb"}},
        {"only one carriage return dropped", {"emit", "a\\r\\r\\n"}, {"a\r"}},
        {"two writes make one line", {"emit2", "hel", "lo\\n"}, {"hello"}},
        // A carriage return that ends one 1024-byte read stays with its line when the line
        // feed arrives at the start of the next read.
        {"carriage return ends a read",
         {"emit2", full1024 + "\\r", "\\nb\\n"},
         {full1024 + "\r", "b"}},
        {"silent child", {"exit", "0"}, {}},
        // A zero byte is dropped on its own, in the middle of a line and of a read.
        {"zero byte inside a line", {"emit", "a\\0b\\nc\\n"}, {"ab", "c"}},
        {"zero bytes around lines", {"emit", "\\0x\\n\\0\\0y\\0"}, {"x", "y"}},
        {"failing child is still an ordinary end", {"exit", "3"}, {}},
    };
    // Each case gets a fresh owner and runner. STARTED must come first, with a positive value
    // equal to the handle passed to SetProcessHandle. ENDED must come last with value 0, even
    // after exit 3. User value 42 must come back on every event.
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingOwner owner;
        CPipedProcess runner;
        runner.Init(childLine(c.childArgs), &owner, 42);
        ASSERT_EQ(runner.bStart(), 1);
        EXPECT_EQ(owner.lines(), c.lines);
        ASSERT_EQ(owner.count(PROCESS_ENDED), 1);
        EXPECT_EQ(owner.find(PROCESS_ENDED)->value, 0);
        EXPECT_EQ(owner.events.back().code, PROCESS_ENDED);
        ASSERT_EQ(owner.count(PROCESS_STARTED), 1);
        EXPECT_EQ(owner.events.front().code, PROCESS_STARTED);
        EXPECT_GT(owner.find(PROCESS_STARTED)->value, 0);
        EXPECT_EQ(owner.processHandle, owner.find(PROCESS_STARTED)->value);
        for (std::int32_t u : owner.users) {
            EXPECT_EQ(u, 42);
        }
    }
}

// The runner keeps the child's exit code for its owner to judge the run by.
TEST(CPipedProcessTest, KeepsTheChildsExitCode) {
    const struct {
        std::vector<std::string> childArgs;
        int exitCode;
    } cases[] = {
        {{"exit", "0"}, 0},
        {{"exit", "2"}, 2},
        {{"kill-self"}, 128 + 9},
    };
    CPipedProcess runner;
    // The code is -1 before any run and again after a start that failed.
    EXPECT_EQ(runner.ExitCode(), -1);
    for (const auto& c : cases) {
        RecordingOwner owner;
        runner.Init(childLine(c.childArgs), &owner, 0);
        ASSERT_EQ(runner.bStart(), 1);
        EXPECT_EQ(runner.ExitCode(), c.exitCode) << c.childArgs[0];
    }
    RecordingOwner owner;
    runner.Init("/nonexistent/program", &owner, 0);
    EXPECT_EQ(runner.bStart(), 0);
    EXPECT_EQ(runner.ExitCode(), -1);
}

// The helper's args mode prints each argument as lowercase hex of its bytes, one line each. For
// example, "plain" comes back as 706c61696e, and the empty argument comes back as an empty line.
TEST(CPipedProcessTest, ArgumentsArriveIntact) {
    const std::vector<std::string> args = {
        "plain",
        "with space",
        "quote\"d",
        "\"wrapped\"",
        "-leading-dash",
        "trailing\\",
        "caf\xC3\xA9 \xE6\x97\xA5",
        "",
        "tab\tin",
    };
    std::vector<std::string> childArgs = {"args"};
    childArgs.insert(childArgs.end(), args.begin(), args.end());
    RecordingOwner owner;
    CPipedProcess runner;
    runner.Init(childLine(childArgs), &owner, 0);
    ASSERT_EQ(runner.bStart(), 1);
    const auto lines = owner.lines();
    ASSERT_EQ(lines.size(), args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string hex;
        for (unsigned char ch : args[i]) {
            char b[3];
            // The 3-byte buffer holds two hex digits and the terminator.
            std::snprintf(b, sizeof b, "%02x", ch);
            hex += b;
        }
        EXPECT_EQ(lines[i], hex) << "argument " << i;
    }
}

TEST(CPipedProcessTest, MissingProgramEndsWithFileNotFound) {
    // Three forms: an absolute path, a bare name that no search finds, and a quoted path with
    // spaces. Each must give bStart 0, exactly one ENDED event with value 2, and no STARTED.
    const char* commands[] = {"/nonexistent/program -x", "no-such-program-anywhere-xyz",
                              "\"/tmp/no such dir/conv\" a"};
    for (const char* command : commands) {
        RecordingOwner owner;
        CPipedProcess runner;
        runner.Init(command, &owner, 5);
        EXPECT_EQ(runner.bStart(), 0) << command;
        ASSERT_EQ(owner.events.size(), 1u) << command;
        EXPECT_EQ(owner.events[0].code, PROCESS_ENDED);
        EXPECT_EQ(owner.events[0].value, 2);
        EXPECT_EQ(owner.count(PROCESS_STARTED), 0);
    }
}

TEST(CPipedProcessTest, UnbalancedQuoteStillStartsTheProgram) {
    RecordingOwner owner;
    CPipedProcess runner;
    // Text after the unmatched quote reaches the child as one argument, spaces included.
    runner.Init(quoteCommandLineArgument(testChildPath()) + " args \"open ended", &owner, 0);
    ASSERT_EQ(runner.bStart(), 1);
    EXPECT_EQ(owner.lines(), std::vector<std::string>{"6f70656e20656e646564"}); // "open ended"
}

TEST(CPipedProcessTest, StopTypesQuitRequestAndSuppressesTheEnd) {
    RecordingOwner owner;
    CPipedProcess runner;
    runner.Init(childLine({"stdin-bytes", "10"}), &owner, 0);
    std::int32_t started = -1;
    // bStart blocks for the whole run, so it runs on a worker while this thread calls Stop.
    std::thread worker([&] { started = runner.bStart(); });
    ASSERT_TRUE(owner.waitForLine("ready"));
    EXPECT_EQ(runner.Stop(), 7); // the owner's answer to PROCESS_STOP_SENT
    worker.join();
    EXPECT_EQ(started, 1);
    // The helper prints the 10 bytes it read from its input in hex, so this line shows exactly
    // what the stop wrote to the child.
    EXPECT_EQ(owner.lines(), (std::vector<std::string>{"ready", "received 71000000000000000000"}));
    EXPECT_EQ(owner.count(PROCESS_STOP_SENT), 1);
    EXPECT_EQ(owner.count(PROCESS_ENDED), 0);

    // The flag does not outlive the run: the next run ends normally again.
    RecordingOwner second;
    // Init on the same runner starts clean; the earlier stop suppresses no ENDED event here.
    runner.Init(childLine({"exit", "0"}), &second, 0);
    ASSERT_EQ(runner.bStart(), 1);
    EXPECT_EQ(second.count(PROCESS_ENDED), 1);
}

TEST(CPipedProcessTest, StopWithoutChildOnlyReports) {
    RecordingOwner owner;
    CPipedProcess runner;
    runner.Init(childLine({"exit", "0"}), &owner, 0);
    // With no child running, Stop still reports to the owner and returns the owner's answer.
    EXPECT_EQ(runner.Stop(), 7);
    EXPECT_EQ(owner.count(PROCESS_STOP_SENT), 1);
}

TEST(CPipedProcessTest, AStopBeforeTheChildExistsKeepsItFromStarting) {
    // The stop lands between the caller's last look at its own stop flag and the start.
    RecordingOwner owner;
    CPipedProcess runner;
    runner.Stop(); // before the run is even set up
    runner.Init(childLine({"emit", "started\\n"}), &owner, 0);
    // The pending stop makes bStart return 1 without starting anything, so no event at all reaches
    // the owner.
    EXPECT_EQ(runner.bStart(), 1);
    EXPECT_EQ(owner.count(PROCESS_STARTED), 0);
    EXPECT_TRUE(owner.lines().empty());
    EXPECT_EQ(owner.count(PROCESS_ENDED), 0);

    // That stop is spent on the run it kept from starting.
    RecordingOwner next;
    runner.Init(childLine({"emit", "started\\n"}), &next, 0);
    ASSERT_EQ(runner.bStart(), 1);
    EXPECT_EQ(next.lines(), std::vector<std::string>{"started"});
    EXPECT_EQ(next.count(PROCESS_ENDED), 1);
}

TEST(CPipedProcessTest, AClearedStopNoLongerHolds) {
    RecordingOwner owner;
    CPipedProcess runner;
    runner.Stop();
    // ClearStop cancels the pending stop, so the next run starts and ends normally.
    runner.ClearStop();
    runner.Init(childLine({"emit", "started\\n"}), &owner, 0);
    ASSERT_EQ(runner.bStart(), 1);
    EXPECT_EQ(owner.lines(), std::vector<std::string>{"started"});
    EXPECT_EQ(owner.count(PROCESS_ENDED), 1);
}

TEST(CPipedProcessTest, ChildKilledBySignalEndsNormally) {
    RecordingOwner owner;
    CPipedProcess runner;
    runner.Init(childLine({"kill-self"}), &owner, 0);
    ASSERT_EQ(runner.bStart(), 1);
    // Output written before the signal still arrives, and the end is reported with value 0.
    EXPECT_EQ(owner.lines(), std::vector<std::string>{"dying"});
    ASSERT_EQ(owner.count(PROCESS_ENDED), 1);
    EXPECT_EQ(owner.find(PROCESS_ENDED)->value, 0);
}

TEST(CPipedProcessTest, ChildThatNeverReadsItsInput) {
    RecordingOwner owner;
    CPipedProcess runner;
    // The helper writes 5000 lines and never reads its input. Every line must still arrive in
    // order, and the run must end.
    runner.Init(childLine({"no-input", "5000"}), &owner, 0);
    ASSERT_EQ(runner.bStart(), 1);
    const auto lines = owner.lines();
    ASSERT_EQ(lines.size(), 5000u);
    EXPECT_EQ(lines.front(), "line 0");
    EXPECT_EQ(lines.back(), "line 4999");
    EXPECT_EQ(owner.count(PROCESS_ENDED), 1);
}

TEST(CPipedProcessTest, OwnerFailureIsReportedAndLeavesNothingRunning) {
    std::vector<std::string> reports;
    // The handler gets a caption and a detail; here it receives "ERROR" and the exception's
    // message.
    SetPipedProcessErrorHandler([&](const std::string& caption, const std::string& detail) {
        reports.push_back(caption + "|" + detail);
    });
    RecordingOwner owner;
    owner.throwOnLine = "ready";
    CPipedProcess runner;
    // The child waits for the end of its input: it only goes because the runner closes it.
    runner.Init(childLine({"wait-stdin-eof"}), &owner, 0);
    EXPECT_EQ(runner.bStart(), 1);
    // The lambda holds reports by reference, so it is cleared before any assertion can end the
    // test.
    SetPipedProcessErrorHandler(nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "ERROR|owner failed on ready");
    // An owner that failed gets no ENDED event, although bStart still returned 1.
    EXPECT_EQ(owner.count(PROCESS_ENDED), 0);
}

TEST(CPipedProcessTest, DefaultFailureHandlerWritesTheEventLog) {
    testsupport::EventLogCapture log;
    RecordingOwner owner;
    owner.throwOnLine = "a";
    CPipedProcess runner;
    runner.Init(childLine({"emit", "a\\nb\\n"}), &owner, 0);
    EXPECT_EQ(runner.bStart(), 1);
    const auto entries = log.entries();
    // With no handler set, the failure becomes one event log entry of type 1, with the detail
    // after "ERROR: ".
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, 1);
    EXPECT_EQ(entries[0].text, "ERROR: owner failed on a");
}

TEST(AppFolderTest, IsTheFolderOfTheRunningProgram) {
    // The folder is absolute, ends in a slash, and contains the test-child helper.
    const std::string folder = GetAppFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(folder.front(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder + "test-child"));
}

} // namespace

#include "platform/ThreadPriority.h"
#include <sched.h>

namespace {

TEST(CPipedProcessTest, ConverterRunsAtNormalPolicyFromAnIdleCaller) {
    RecordingOwner owner;
    CPipedProcess runner;
    runner.Init(childLine({"sched"}), &owner, 0);
    bool wasIdle = false;
    // bStart runs on the idle thread itself, yet the helper must report SCHED_OTHER, the normal
    // policy.
    std::thread idle([&] {
        wasIdle = platform::setCurrentThreadIdle() && platform::isCurrentThreadIdle();
        runner.bStart();
    });
    idle.join();
    ASSERT_TRUE(wasIdle);
    EXPECT_EQ(owner.lines(), std::vector<std::string>{"policy " + std::to_string(SCHED_OTHER)});
}

} // namespace
