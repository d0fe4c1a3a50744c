// Pausing children with their process groups, from another thread than the one that runs
// them; a child started while paused starts paused.

#include "platform/process/PauseSwitch.h"
#include "platform/process/ProcessRun.h"
#include "platform/process/StopRequest.h"
#include "support/ProcessSearch.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace process;
using namespace std::chrono_literals;

namespace {

// A child that starts a grandchild in its own group and says "ready", run to its end on a
// thread of its own until the test stops it.
struct GroupRun {
    explicit GroupRun(PauseSwitch& pause) {
        LaunchOptions options;
        options.argv = {testsupport::testChildPath(), "grandchild"};
        options.pauseSwitch = &pause;
        run = std::make_unique<ProcessRun>(std::move(options));
        run->setStopRequest(&stop);
        run->setStopPolicy(StopPolicy::killAfterGrace(0ms));
        run->onOutput(StreamHandler::lines(LineRules::Text, [this](std::string_view line) {
            if (line == "ready") {
                std::lock_guard guard(lock);
                ready = true;
                changed.notify_all();
            }
        }));
        thread = std::thread([this] { outcome = run->run(); });
    }
    ~GroupRun() {
        stop.request();
        thread.join();
    }
    bool waitReady() {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, 20s, [this] { return ready; });
    }

    StopRequest stop;
    std::unique_ptr<ProcessRun> run;
    std::mutex lock;
    std::condition_variable changed;
    bool ready = false;
    RunOutcome outcome;
    std::thread thread;
};

TEST(PauseSwitchTest, PausesAndContinuesTheChildWithWhatItStarted) {
    PauseSwitch pause;
    std::vector<int> group;
    {
        GroupRun child(pause);
        ASSERT_TRUE(child.waitReady());
        group = testsupport::descendantProcesses(::getpid());
        ASSERT_EQ(group.size(), 2u); // the child and its grandchild
        EXPECT_TRUE(testsupport::waitUntilStopped(group, false, 0));

        pause.pause();
        EXPECT_TRUE(pause.paused());
        EXPECT_TRUE(testsupport::waitUntilStopped(group, true));
        pause.pause(); // a second pause changes nothing
        pause.resume();
        EXPECT_FALSE(pause.paused());
        EXPECT_TRUE(testsupport::waitUntilStopped(group, false));
        pause.resume();
        // A stop reaches a paused group as well: it is killed, stopped or not.
        pause.pause();
        EXPECT_TRUE(testsupport::waitUntilStopped(group, true));
    }
    EXPECT_TRUE(testsupport::descendantProcesses(::getpid()).empty());
    // The switch forgot the child once it was collected: nothing is signalled any more.
    pause.resume();
}

// The child is stopped as soon as it is known to run (its program has been started): it may
// have made a first step, but nothing it or what it started does goes on from there.
TEST(PauseSwitchTest, AChildStartedWhilePausedStartsPausedAndGoesOnWhenResumed) {
    PauseSwitch pause;
    pause.pause();
    GroupRun child(pause);
    std::vector<int> pids;
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (pids.empty() && std::chrono::steady_clock::now() < until) {
        pids = testsupport::descendantProcesses(::getpid());
        if (!pids.empty() && !testsupport::waitUntilStopped(pids, true, 0)) {
            pids.clear(); // not stopped yet: being attached at this moment
            std::this_thread::sleep_for(1ms);
        }
    }
    ASSERT_FALSE(pids.empty());
    // It stays stopped while paused, whatever it had started by then.
    EXPECT_TRUE(testsupport::waitUntilStopped(testsupport::descendantProcesses(::getpid()), true));
    pause.resume();
    EXPECT_TRUE(child.waitReady());
    EXPECT_TRUE(testsupport::waitUntilStopped(testsupport::descendantProcesses(::getpid()), false));
}

} // namespace
