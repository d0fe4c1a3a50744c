/*
 * Drives ProcessRun and ChildProcess against a test child program whose first argument picks a
 * behaviour, such as exiting with a code, hanging until signalled, printing lines or starting a
 * grandchild. Each table case sets LaunchOptions, attaches line handlers that collect or react to
 * output, runs the child to its end and checks the RunOutcome. The outcome says whether the child
 * started and why not, how it ended, and whether it was stopped, timed out or killed. Stops come
 * from inside output callbacks, from other threads through a StopRequest, or from a deadline, and
 * stop policies step up through signals. Several tests check runningChildCount afterwards to see
 * that no child is left behind.
 */
#include "platform/process/ProcessRun.h"
#include "platform/process/ChildRegistry.h"
#include "platform/process/StopRequest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace process;
using namespace std::chrono_literals;
using testsupport::testChildPath;

namespace {

// Puts the test child's path in front of the arguments, so argv[0] is the program and the rest
// pick its behaviour.
LaunchOptions childOptions(std::vector<std::string> args) {
    LaunchOptions options;
    args.insert(args.begin(), testChildPath());
    options.argv = std::move(args);
    return options;
}

// Collects the child's output lines.
struct Lines {
    std::vector<std::string> lines;
    // The callback captures this, so the Lines object must outlive any run that uses the handler.
    StreamHandler handler(LineRules rules = LineRules::Text) {
        StreamHandler h;
        h.rules = rules;
        h.onLine = [this](std::string_view line) { lines.emplace_back(line); };
        return h;
    }
};

// combined is the single code that ExitStatus gives: the exit code itself, or 128 plus the signal
// number for a child ended by a signal.
struct EndCase {
    const char* name;
    std::vector<std::string> args;
    ExitStatus status;
    int combined;
};

// A status pairs an exit code with a signal; a child ended by a signal has -1 as its code and 0 is
// used when there is no signal.
TEST(ProcessRunTest, ReportsExitCodesAndSignals) {
    const EndCase cases[] = {
        {"success", {"exit", "0"}, {0, 0}, 0},
        {"failure", {"exit", "3"}, {3, 0}, 3},
        {"highest code", {"exit", "255"}, {255, 0}, 255},
        {"killed by a signal", {"kill-self"}, {-1, SIGKILL}, 128 + SIGKILL},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessRun run(childOptions(c.args));
        const RunOutcome outcome = run.run();
        EXPECT_TRUE(outcome.started);
        EXPECT_FALSE(outcome.stopped);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.status.combined(), c.combined);
    }
}

// Start failures come back as an errno value in startError instead of a started run. A name not
// found on PATH and a missing path both give ENOENT, a folder gives EACCES, and an empty argv also
// gives ENOENT. A runningChildCount of 0 shows that no half-started child is left registered.
TEST(ProcessRunTest, AProgramThatCannotStartSaysWhy) {
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        int error;
    };
    const Case cases[] = {
        {"no such program on PATH", {"reelsmith-no-such-program"}, ENOENT},
        {"no such file", {"/nonexistent/program"}, ENOENT},
        {"a folder", {"/tmp"}, EACCES},
        {"no program at all", {}, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchOptions options;
        options.argv = c.argv;
        ProcessRun run(options);
        const RunOutcome outcome = run.run();
        EXPECT_FALSE(outcome.started);
        EXPECT_EQ(outcome.startError, c.error);
        EXPECT_EQ(runningChildCount(), 0);
    }
}

// With 7-byte reads, the first line ends inside one read, "second" is split across reads, and the
// 5000-byte line spans more than 700 reads. All of them still come out whole, and the \r\n after
// "second" is removed.
TEST(ProcessRunTest, LinesSurviveBeingCutBetweenReads) {
    const std::string longLine(5000, 'x');
    ProcessRun run(childOptions({"emit2", "first\\nsec", "ond\\r\\n" + longLine + "\\nlast"}));
    Lines out;
    StreamHandler handler = out.handler();
    handler.readSize = 7; // many short reads, each cutting a line somewhere
    run.onOutput(handler);
    EXPECT_TRUE(run.run().status.exitedWith(0));
    EXPECT_EQ(out.lines, (std::vector<std::string>{"first", "second", longLine, "last"}));
}

// As the error target, Stream::Output joins standard error into the output handler's stream, Pipe
// sends it to the onError handler, and Null discards it. So "err" arrives in exactly the place
// chosen.
TEST(ProcessRunTest, StandardErrorGoesWhereItIsSent) {
    struct Case {
        const char* name;
        Stream error;
        std::vector<std::string> output, errors;
    };
    const Case cases[] = {
        {"joined with the output", Stream::Output, {"out", "err"}, {}},
        {"a pipe of its own", Stream::Pipe, {"out"}, {"err"}},
        {"thrown away", Stream::Null, {"out"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchOptions options = childOptions({"emit-both", "out\\n", "err\\n"});
        options.error = c.error;
        ProcessRun run(options);
        Lines out, err;
        run.onOutput(out.handler());
        run.onError(err.handler());
        run.run();
        EXPECT_EQ(out.lines, c.output);
        EXPECT_EQ(err.lines, c.errors);
    }
}

// Each of the two streams can go to a pipe the run reads, a file that is emptied before writing,
// the other stream, or a terminal whose lines the run still reads.
TEST(ProcessRunTest, OutputCanGoToFilesOrATerminal) {
    struct Case {
        const char* name;
        Stream output, error;
        std::vector<std::string> read; // lines read from the caller's end of the output
        std::string outputFile, errorFile;
    };
    // Each file holds "before" at first: one that was written to has been emptied, one that
    // was not used is left alone.
    const Case cases[] = {
        {"standard error to a file",
         Stream::Pipe,
         Stream::File,
         {"out pipe"},
         "before\n",
         "err file\n"},
        {"both to one file", Stream::File, Stream::Output, {}, "out file\nerr file\n", "before\n"},
        {"each to a file of its own", Stream::File, Stream::File, {}, "out file\n", "err file\n"},
        {"both to a terminal",
         Stream::Terminal,
         Stream::Output,
         {"out terminal", "err terminal"},
         "before\n",
         "before\n"},
        {"a terminal, errors thrown away",
         Stream::Terminal,
         Stream::Null,
         {"out terminal"},
         "before\n",
         "before\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder folder;
        LaunchOptions options = childOptions({"streams"});
        options.output = c.output;
        options.error = c.error;
        options.outputFile = folder.file("out.log");
        options.errorFile = folder.file("err.log");
        std::ofstream(options.outputFile) << "before\n";
        std::ofstream(options.errorFile) << "before\n";
        ProcessRun run(options);
        Lines out;
        run.onOutput(out.handler());
        const RunOutcome outcome = run.run();
        EXPECT_TRUE(outcome.status.exitedWith(0));
        // A terminal's reader sees its end as an error; that is the child going, not a fault.
        EXPECT_EQ(outcome.readError, 0);
        EXPECT_EQ(out.lines, c.read);
        EXPECT_EQ(testsupport::readFile(options.outputFile), c.outputFile);
        EXPECT_EQ(testsupport::readFile(options.errorFile), c.errorFile);
    }
}

// A stream setup that fails is reported as a start error before any child runs. A missing folder
// and an empty file name give ENOENT, and a folder used as a log gives EISDIR. Input from a file
// or a terminal, and standard error on a terminal of its own, are refused with EINVAL.
TEST(ProcessRunTest, StreamsThatCannotBeSetUpKeepTheChildFromStarting) {
    struct Case {
        const char* name;
        Stream input, output, error;
        std::string file;
        int startError;
    };
    const Case cases[] = {
        {"a log in a folder that is not there", Stream::Null, Stream::Pipe, Stream::File,
         "/nonexistent/err.log", ENOENT},
        {"a log without a name", Stream::Null, Stream::File, Stream::Output, "", ENOENT},
        {"a log that is a folder", Stream::Null, Stream::File, Stream::Output, "/tmp", EISDIR},
        {"input from a file", Stream::File, Stream::Pipe, Stream::Output, "/dev/null", EINVAL},
        {"input from a terminal", Stream::Terminal, Stream::Pipe, Stream::Output, "", EINVAL},
        {"standard error on a terminal of its own", Stream::Null, Stream::Pipe, Stream::Terminal,
         "", EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchOptions options = childOptions({"streams"});
        options.input = c.input;
        options.output = c.output;
        options.error = c.error;
        options.outputFile = c.file;
        options.errorFile = c.file;
        ProcessRun run(options);
        const RunOutcome outcome = run.run();
        EXPECT_FALSE(outcome.started);
        EXPECT_EQ(outcome.startError, c.startError);
        EXPECT_EQ(runningChildCount(), 0);
    }
}

// The child lists its open descriptors above the standard three. The unmarked descriptor opened
// here must not appear, and the progress pipe, when asked for, is the only extra one and sits at
// 3.
TEST(ProcessRunTest, TheChildGetsOnlyTheDescriptorsMeantForIt) {
    // A descriptor of ours without close-on-exec, as a library might leave one.
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    struct Case {
        const char* name;
        bool progressPipe;
        std::vector<std::string> open;
    };
    const Case cases[] = {{"standard streams only", false, {}},
                          {"with the progress pipe", true, {"3"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchOptions options = childOptions({"fds"});
        options.progressPipe = c.progressPipe;
        ProcessRun run(options);
        Lines out;
        run.onOutput(out.handler());
        run.run();
        EXPECT_EQ(out.lines, c.open);
    }
    ::close(leaked);
}

// status is how the child must end; killed says whether the last step, SIGKILL, was needed.
struct StopCase {
    const char* name;
    std::vector<std::string> args;
    ExitStatus status;
    bool killed;
};

// Short durations stand in for the real ones, so that each step shows quickly.
StopPolicy quickPolicy() {
    StopPolicy policy;
    policy.terminateAfter = 100ms;
    policy.killAfter = 300ms;
    return policy;
}

// The hang child ignores the signals named after it, so each case goes one step further. SIGINT
// ends the first, SIGTERM the second, and only the third needs SIGKILL and reports killed.
TEST(ProcessRunTest, AStopAsksThenTerminatesThenKills) {
    const StopCase cases[] = {
        {"ends on the request", {"hang"}, {-1, SIGINT}, false},
        {"ignores the request", {"hang", "INT"}, {-1, SIGTERM}, false},
        {"ignores SIGTERM too", {"hang", "INT", "TERM"}, {-1, SIGKILL}, true},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessRun run(childOptions(c.args));
        run.setStopPolicy(quickPolicy());
        // The stop waits for "ready", so the signals reach a child that has finished starting up.
        run.onOutput(StreamHandler::lines(LineRules::Text, [&run](std::string_view line) {
            if (line == "ready") {
                run.stop();
            }
        }));
        const RunOutcome outcome = run.run();
        EXPECT_TRUE(outcome.stopped);
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.killed, c.killed);
        EXPECT_EQ(outcome.status, c.status);
    }
}

TEST(ProcessRunTest, TheRequestCanBeTypedIntoTheChild) {
    LaunchOptions options = childOptions({"stdin-bytes", "1"});
    options.input = Stream::Pipe;
    ProcessRun run(options);
    // A policy given as a function does the stopping itself. Here it types "q" into the child's
    // input pipe, which needs input set to Pipe, and the child exits 0 by itself while the outcome
    // still counts as stopped.
    run.setStopPolicy({[](ChildProcess& child) { child.writeInput("q"); }});
    Lines out;
    StreamHandler handler = out.handler();
    handler.onLine = [&](std::string_view line) {
        out.lines.emplace_back(line);
        if (line == "ready") {
            run.stop();
        }
    };
    run.onOutput(handler);
    const RunOutcome outcome = run.run();
    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(outcome.status.exitedWith(0));
    EXPECT_EQ(out.lines, (std::vector<std::string>{"ready", "received 71"}));
}

// A StopRequest raised before run() keeps the child from ever starting, and the outcome has
// stoppedBeforeStart set and a default ExitStatus. A request raised while the child runs stops it
// with an interrupt, just as stop() does.
TEST(ProcessRunTest, AStopFromAnotherThread) {
    struct Case {
        const char* name;
        bool beforeStart;
    };
    const Case cases[] = {{"before the child exists", true}, {"while it runs", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StopRequest request;
        if (c.beforeStart) {
            std::thread([&request] { request.request(); }).join();
        }
        ProcessRun run(childOptions({"hang"}));
        run.setStopRequest(&request);
        // Declared outside the handler, so the thread can be joined after run returns, while
        // request still exists.
        std::thread asker;
        run.onOutput(StreamHandler::lines(LineRules::Text, [&](std::string_view line) {
            if (line == "ready") {
                asker = std::thread([&request] { request.request(); });
            }
        }));
        const RunOutcome outcome = run.run();
        if (asker.joinable()) {
            asker.join();
        }
        EXPECT_TRUE(outcome.stopped);
        EXPECT_EQ(outcome.stoppedBeforeStart, c.beforeStart);
        EXPECT_EQ(outcome.started, !c.beforeStart);
        EXPECT_EQ(outcome.status, (c.beforeStart ? ExitStatus{} : ExitStatus{-1, SIGINT}));
    }
}

// clear() withdraws the earlier request, so the run starts and finishes normally.
TEST(ProcessRunTest, AClearedRequestNoLongerHolds) {
    StopRequest request;
    request.request();
    request.clear();
    ProcessRun run(childOptions({"exit", "0"}));
    run.setStopRequest(&request);
    const RunOutcome outcome = run.run();
    EXPECT_TRUE(outcome.started);
    EXPECT_FALSE(outcome.stopped);
}

// The deadline starts the same stop as a request, and the outcome is marked timed out as well as
// stopped; the hang child ends on the first SIGINT.
TEST(ProcessRunTest, ADeadlineStopsASilentChild) {
    ProcessRun run(childOptions({"hang"}));
    run.setDeadline(50ms);
    const RunOutcome outcome = run.run();
    EXPECT_TRUE(outcome.timedOut);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.status, (ExitStatus{-1, SIGINT}));
}

TEST(ProcessRunTest, AStopReachesWhatTheChildStarted) {
    // The grandchild shares the output pipe: the run can only end once it has gone too.
    ProcessRun run(childOptions({"grandchild"}));
    // killAfterGrace(0ms) goes straight to SIGKILL, which is the status the child ends with.
    run.setStopPolicy(StopPolicy::killAfterGrace(0ms));
    run.onOutput(StreamHandler::lines(LineRules::Text, [&run](std::string_view line) {
        if (line == "ready") {
            run.stop();
        }
    }));
    const RunOutcome outcome = run.run();
    EXPECT_TRUE(outcome.killed);
    EXPECT_EQ(outcome.status, (ExitStatus{-1, SIGKILL}));
}

// An exception thrown by a handler passes out of run() only after the child has been killed, with
// setAbandonGrace(0ms) giving it no grace. The child is collected, so it is neither running nor
// counted afterwards.
TEST(ProcessRunTest, AFailingCallbackLeavesNothingRunning) {
    ProcessRun run(childOptions({"hang"}));
    run.setAbandonGrace(0ms);
    run.onOutput(StreamHandler::lines(LineRules::Text,
                                      [](std::string_view) { throw std::runtime_error("owner"); }));
    EXPECT_THROW(run.run(), std::runtime_error);
    EXPECT_FALSE(run.child().running());
    EXPECT_EQ(run.child().exitStatus(), (ExitStatus{-1, SIGKILL}));
    EXPECT_EQ(runningChildCount(), 0);
}

TEST(ProcessRunTest, WatchedDescriptorsAndTicksRunAlongside) {
    int fds[2];
    // O_CLOEXEC keeps both ends of this pipe out of the child.
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ProcessRun run(childOptions({"hang"}));
    int ticks = 0;
    // Ticks and watched descriptors run in the same loop as the child's streams. The third tick
    // writes a byte into the pipe, and the watcher reads that byte and stops the run.
    run.onTick(1ms, [&] {
        if (++ticks == 3) {
            ASSERT_EQ(::write(fds[1], "s", 1), 1);
        }
    });
    run.watch(fds[0], [&] {
        char c;
        EXPECT_EQ(::read(fds[0], &c, 1), 1);
        run.stop();
        return false;
    });
    const RunOutcome outcome = run.run();
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(outcome.status, (ExitStatus{-1, SIGINT}));
    ::close(fds[0]);
    ::close(fds[1]);
}

// A child started on a thread is killed with SIGKILL once that thread ends, so after the join the
// wait finds it already killed.
TEST(ChildProcessTest, DiesWithTheThreadThatStartedIt) {
    ChildProcess child;
    std::thread([&child] { ASSERT_TRUE(child.start(childOptions({"hang"}))); }).join();
    EXPECT_EQ(child.wait(-1ms), (ExitStatus{-1, SIGKILL}));
}

// With ownProcessGroup set, the child leads a group numbered by its own pid; without it, the child
// shares the test's group.
TEST(ChildProcessTest, RunsInItsOwnProcessGroupUnlessToldNot) {
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own);
        LaunchOptions options = childOptions({"hang"});
        options.ownProcessGroup = own;
        ChildProcess child;
        ASSERT_TRUE(child.start(options));
        EXPECT_EQ(::getpgid(child.pid()), own ? child.pid() : ::getpgrp());
        child.signal(SIGTERM);
        EXPECT_EQ(child.wait(-1ms), (ExitStatus{-1, SIGTERM}));
    }
}

// signalEveryChild reaches every registered running child in one call. Once they are collected,
// waitForEveryChild(0ms) finds none left.
TEST(ChildProcessTest, EveryRunningChildCanBeReachedAtOnce) {
    std::vector<ChildProcess> children(2);
    for (ChildProcess& child : children) {
        ASSERT_TRUE(child.start(childOptions({"hang"})));
    }
    EXPECT_EQ(runningChildCount(), 2);
    signalEveryChild(SIGTERM);
    for (ChildProcess& child : children) {
        EXPECT_EQ(child.wait(-1ms), (ExitStatus{-1, SIGTERM}));
    }
    EXPECT_TRUE(waitForEveryChild(0ms));
}

// Writing after the child has exited and been waited for returns false with errno EPIPE, and the
// test keeps running, so the write does not end this process.
TEST(ChildProcessTest, WritingToAChildThatHasGoneFailsQuietly) {
    LaunchOptions options = childOptions({"exit", "0"});
    options.input = Stream::Pipe;
    ChildProcess child;
    ASSERT_TRUE(child.start(options));
    child.wait(-1ms);
    EXPECT_FALSE(child.writeInput("q"));
    EXPECT_EQ(errno, EPIPE);
}

} // namespace

// The child's signal mask comes only from blockedSignals and not from the starting thread. With
// nothing listed, SIGINT ends the child even when the caller blocks SIGINT. With SIGINT listed,
// the interrupt stays pending and the later SIGTERM ends it.
TEST(ChildProcessTest, StartsWithOnlyTheSignalsItIsToldToBlock) {
    struct Case {
        const char* name;
        bool callerBlocksInterrupt; // the starting thread holds Ctrl-C back itself
        std::vector<int> blocked;
        int endedBy;
    };
    const Case cases[] = {
        {"nothing blocked", false, {}, SIGINT},
        {"the caller's mask is not handed on", true, {}, SIGINT},
        {"an interrupt sent at once waits", false, {SIGINT}, SIGTERM},
        {"two held back", true, {SIGINT, SIGHUP}, SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sigset_t interrupt, former;
        sigemptyset(&interrupt);
        sigaddset(&interrupt, SIGINT);
        ::pthread_sigmask(c.callerBlocksInterrupt ? SIG_BLOCK : SIG_UNBLOCK, &interrupt, &former);
        LaunchOptions options = childOptions({"hang"});
        options.blockedSignals = c.blocked;
        ChildProcess child;
        const bool started = child.start(options);
        ::pthread_sigmask(SIG_SETMASK, &former, nullptr);
        ASSERT_TRUE(started);
        // start() returns once the program runs, so the signals reach it, not the fork.
        child.signal(SIGINT);
        for (const int sig : c.blocked) {
            child.signal(sig);
        }
        child.signal(SIGTERM);
        EXPECT_EQ(child.wait(-1ms), (ExitStatus{-1, c.endedBy}));
    }
}
