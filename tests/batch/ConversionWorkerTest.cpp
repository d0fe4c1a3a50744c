// The conversion worker on the real engine and converter: the batch's order, its status
// words and messages, stopping, skipping, target names and the encoder switches.

#include "BatchFixture.h"
#include "COMMON/RuntimeFolder.h"
#include "batch/BatchEndReport.h"
#include "batch/FormatClock.h"
#include "platform/FileLock.h"
#include "profiles/CProfile.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class WorkerTest : public BatchTest {
protected:
    // Starts the batch and sends Stop from another thread as soon as the first row reports
    // progress; that row waits until the Stop is done, so the stop lands in the middle of it.
    void stopOnFirstProgress() {
        std::mutex lock;
        std::condition_variable changed;
        bool progressSeen = false;
        bool stopDone = false;
        face.onProgress = [&](int row, int percent) {
            if (row != 0 || percent <= 0) {
                return;
            }
            std::unique_lock guard(lock);
            if (progressSeen) {
                return;
            }
            progressSeen = true;
            changed.notify_all();
            changed.wait(guard, [&] { return stopDone; });
        };
        ASSERT_TRUE(worker.StartBatch(settings));
        std::thread stopper([&] {
            std::unique_lock guard(lock);
            changed.wait(guard, [&] { return progressSeen; });
            guard.unlock();
            worker.StopBatch();
            guard.lock();
            stopDone = true;
            changed.notify_all();
        });
        worker.Wait();
        stopper.join();
        face.onProgress = nullptr; // it refers to this call's locals
    }
};

bool hasContent(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0;
}

TEST_F(WorkerTest, ConvertsEveryCheckedRowAndTellsTheBatchsEnd) {
    add({source("clip.mp4"), source("long.mp4")});
    ASSERT_TRUE(runBatch());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(status(i), "Completed");
        EXPECT_FALSE(list.IsChecked(i));
        EXPECT_FALSE(list.Row(i)->progress.bShown);
        EXPECT_TRUE(hasContent(target(i))) << target(i);
    }
    EXPECT_EQ(target(0), out.file("clip.mp4"));
    EXPECT_EQ(target(1), out.file("long.mp4"));
    EXPECT_EQ(worker.BatchState(), BATCH_ENDED);
    EXPECT_TRUE(face.workerThreadIdle);

    // Progress reached the converting row, and the batch told its start, each row's
    // conversion and end, and its own end with what became of the rows; what the face
    // shows, greys or opens is its own affair.
    bool progressed = false;
    for (const auto& [row, percent] : face.progress) {
        progressed = progressed || (row == 1 && percent > 0);
    }
    EXPECT_TRUE(progressed);
    const int started = face.indexOf("started " + out.path());
    EXPECT_GE(started, 0);
    EXPECT_LT(started, face.indexOf("Converting 0"));
    EXPECT_LT(face.indexOf("Converting 0"), face.indexOf("status 0 Completed"));
    EXPECT_LT(face.indexOf("status 0 Completed"), face.indexOf("Converting 1"));
    EXPECT_LT(face.indexOf("status 1 Completed"), face.indexOf("ended"));
    EXPECT_EQ(face.events.back(), "ended");
    EXPECT_EQ(face.endings, 1);
    EXPECT_EQ(face.summary.completed, 2);
    EXPECT_EQ(face.summary.stopped + face.summary.failed + face.summary.aborted +
                  face.summary.notStarted,
              0);
    EXPECT_TRUE(face.summary.AllCompleted());
    EXPECT_EQ(face.summary.outputFolder, out.path());
    EXPECT_TRUE(face.messages.empty());
}

TEST_F(WorkerTest, ASecondRowFailingEndsTheBatchAndLeavesTheThird) {
    // The second source disappears after it was added: the converter cannot read it.
    fs::copy_file(source("clip.mp4"), out.file("vanishing.mp4"));
    testsupport::TempFolder targets;
    settings.outputFolder = targets.path();
    add({source("clip.mp4"), out.file("vanishing.mp4"), source("long.mp4")});
    fs::remove(out.file("vanishing.mp4"));

    ASSERT_TRUE(runBatch());
    EXPECT_EQ(status(0), "Completed");
    EXPECT_FALSE(list.IsChecked(0));
    EXPECT_EQ(status(1), "Fail");
    EXPECT_TRUE(list.IsChecked(1));
    EXPECT_EQ(status(2), "Ready");
    EXPECT_TRUE(list.IsChecked(2));
    ASSERT_EQ(face.messages.size(), 1u);
    EXPECT_EQ(face.messages[0].text,
              ComposeConvertFailMessage(out.file("vanishing.mp4"), "cannot open the source \"" +
                                                                       out.file("vanishing.mp4") +
                                                                       "\": no such file"));
    EXPECT_EQ(face.messages[0].caption, "Error");
    EXPECT_EQ(face.messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(worker.HasFailed());
    EXPECT_EQ(face.summary.completed, 1);
    EXPECT_EQ(face.summary.failed, 1);
    EXPECT_EQ(face.summary.notStarted, 1);
    EXPECT_FALSE(face.summary.NothingFailed());
    EXPECT_EQ(face.summary.outputFolder, targets.path());
    EXPECT_FALSE(fs::exists(targets.file("long.mp4")));
    // The box told it already; the summary still names it, and the row keeps the message.
    EXPECT_TRUE(face.told.empty());
    EXPECT_FALSE(face.summary.failuresUntold);
    ASSERT_EQ(face.summary.problems.size(), 1u);
    EXPECT_EQ(face.summary.problems[0].row, 1);
    EXPECT_EQ(list.Row(1)->szReason, face.messages[0].text);
}

// An unattended batch that goes on after failures asks nothing until its end: each failure
// stays with its row, and the summary lists them with their reasons.
TEST_F(WorkerTest, GoingOnAfterFailuresAsksNothingAndTheSummaryListsThem) {
    fs::copy_file(source("clip.mp4"), out.file("vanishing.mp4"));
    testsupport::TempFolder targets;
    settings.outputFolder = targets.path();
    settings.goOnAfterFailure = true;
    add({out.file("vanishing.mp4"), source("clip.mp4")});
    fs::remove(out.file("vanishing.mp4"));

    ASSERT_TRUE(runBatch());
    EXPECT_EQ(status(0), "Fail");
    EXPECT_EQ(status(1), "Completed");
    EXPECT_TRUE(face.messages.empty());
    const std::string reason =
        "cannot open the source \"" + out.file("vanishing.mp4") + "\": no such file";
    const std::string message = ComposeConvertFailMessage(out.file("vanishing.mp4"), reason);
    EXPECT_EQ(face.told, std::vector<std::string>{message});
    EXPECT_LT(face.indexOf("status 0 Fail"), face.indexOf("told 0"));
    EXPECT_EQ(list.Row(0)->szReason, message);
    EXPECT_EQ(list.Row(1)->szReason, "");
    EXPECT_EQ(face.summary.completed, 1);
    EXPECT_EQ(face.summary.failed, 1);
    EXPECT_TRUE(face.summary.failuresUntold);
    ASSERT_EQ(face.summary.problems.size(), 1u);
    EXPECT_EQ(face.summary.problems[0].row, 0);
    EXPECT_EQ(face.summary.problems[0].name, "vanishing.mp4");
    EXPECT_EQ(face.summary.problems[0].state, RowState::Fail);
    EXPECT_EQ(face.summary.problems[0].reason, reason);
    const BatchEndActions actions = DecideBatchEnd(face.summary);
    EXPECT_TRUE(actions.problemList);
    EXPECT_FALSE(actions.missionAccomplished);
    EXPECT_TRUE(actions.openOutputFolder);
}

// Starting again puts the rows it will convert back to Ready at once, so that none shows
// what the last batch made of it while it waits; rows it leaves alone keep their word.
TEST_F(WorkerTest, StartingAgainResetsTheRowsItConvertsAndLeavesTheOthers) {
    fs::copy_file(source("clip.mp4"), out.file("vanishing.mp4"));
    fs::copy_file(source("clip.mp4"), out.file("gone.mp4"));
    testsupport::TempFolder targets;
    settings.outputFolder = targets.path();
    settings.goOnAfterFailure = true;
    add({out.file("vanishing.mp4"), source("clip.mp4"), out.file("gone.mp4")});
    fs::remove(out.file("vanishing.mp4"));
    fs::remove(out.file("gone.mp4"));
    ASSERT_TRUE(runBatch());
    ASSERT_EQ(status(0), "Fail");
    ASSERT_EQ(status(1), "Completed");
    ASSERT_EQ(status(2), "Fail");

    // The first file is back; the second is converted once more; the third stays out.
    fs::copy_file(source("clip.mp4"), out.file("vanishing.mp4"));
    list.SetChecked(1, true);
    list.SetChecked(2, false);
    std::string secondWhileFirstConverts;
    face.onProgress = [&](int row, int percent) {
        if (row == 0 && percent > 0 && secondWhileFirstConverts.empty()) {
            secondWhileFirstConverts = status(1);
        }
    };
    ASSERT_TRUE(runBatch());
    face.onProgress = nullptr;
    EXPECT_EQ(secondWhileFirstConverts, "Ready");
    EXPECT_EQ(status(0), "Completed");
    EXPECT_EQ(list.Row(0)->szReason, "");
    EXPECT_EQ(status(1), "Completed");
    EXPECT_EQ(status(2), "Fail");
    EXPECT_NE(list.Row(2)->szReason, "");
    EXPECT_EQ(face.summary.Checked(), 2);
    EXPECT_TRUE(face.summary.AllCompleted());
}

TEST_F(WorkerTest, StopDuringTheFirstOfTwoRowsAbortsTheSecond) {
    add({source("long.mp4"), source("clip.mp4")}, SLOW_PROFILE);
    // The Stop command comes from another thread while the first row reports progress.
    ASSERT_NO_FATAL_FAILURE(stopOnFirstProgress());

    ASSERT_GE(face.messages.size(), 1u);
    EXPECT_EQ(face.messages[0].text, "  Stop the video convert operation?   ");
    EXPECT_EQ(face.messages[0].caption, "Warning");
    EXPECT_EQ(face.messages[0].buttons, MessageButtons::YesNo);
    // The stopped row is judged by what the converter left behind: the part it finished is
    // kept, and the row says how long it is; it stays checked, since it is not done.
    EXPECT_EQ(list.Row(0)->state, RowState::Stopped);
    EXPECT_TRUE(hasContent(target(0)));
    EXPECT_EQ(face.count("status 0 Stopped"), 1);
    const double kept = list.Row(0)->dStoppedAt;
    EXPECT_NEAR(kept, testsupport::inspectMedia(target(0)).duration, 0.1);
    EXPECT_LT(kept, 4.5);
    EXPECT_EQ(status(0), "Stopped at " + FormatClock(static_cast<int>(kept)));
    EXPECT_TRUE(list.IsChecked(0));
    EXPECT_EQ(status(1), "Abort");
    EXPECT_TRUE(list.IsChecked(1));
    EXPECT_FALSE(fs::exists(out.file("clip.mp4")));
    // A stop is no failure, and no success either.
    EXPECT_EQ(face.summary.stopped, 1);
    EXPECT_EQ(face.summary.aborted, 1);
    EXPECT_EQ(face.summary.completed, 0);
    EXPECT_TRUE(face.summary.NothingFailed());
    EXPECT_FALSE(face.summary.AllCompleted());
    // No completion message for it; the summary names the stopped file and why.
    EXPECT_TRUE(face.summary.stopAsked);
    EXPECT_FALSE(DecideBatchEnd(face.summary).missionAccomplished);
    ASSERT_EQ(face.summary.problems.size(), 2u);
    EXPECT_EQ(face.summary.problems[0].state, RowState::Stopped);
    EXPECT_EQ(face.summary.problems[0].name, "long.mp4");
    EXPECT_NEAR(face.summary.problems[0].stoppedAt, kept, 1e-9);
    EXPECT_EQ(face.summary.problems[1].state, RowState::Abort);
    EXPECT_EQ(ComposeBatchEndLine(face.summary),
              "Batch stopped: 0 of 2 converted, 1 stopped, 1 not started. long.mp4 was stopped "
              "at " +
                  FormatClock(static_cast<int>(kept)) + " and kept that long.");
}

// A stop given at an awkward moment of the first row's start still keeps every row from
// converting: while Start is starting the thread, and after the row's last look at the
// stop request but before its converter exists.
TEST_F(WorkerTest, AStopBeforeTheConverterStartsIsNotLost) {
    struct Case {
        const char* name;
        bool duringStart;
        const char* profile;
    };
    for (const Case c :
         {Case{"while Start starts the worker", true, FAST_PROFILE},
          Case{"between the row's start and its converter", false, FAST_PROFILE},
          // The stop reaches the ffmpeg encoder; the RealMedia one that takes its place
          // for this row must still see it.
          Case{"between the row's start and the RealMedia encode", false, RM_PROFILE}}) {
        SCOPED_TRACE(c.name);
        list.RemoveAll();
        face.events.clear();
        face.messages.clear();
        face.onClosePreview = nullptr;
        face.onProgress = nullptr;
        add({source("clip.mp4"), source("clip.mp4")}, c.profile);
        bool stopped = false;
        auto stopOnce = [&] {
            if (!stopped) {
                stopped = true;
                worker.StopBatch();
            }
        };
        if (c.duringStart) {
            face.onClosePreview = stopOnce;
        } else {
            face.onProgress = [&](int row, int percent) {
                if (row == 0 && percent == 0) {
                    stopOnce();
                }
            };
        }
        ASSERT_TRUE(runBatch());
        EXPECT_TRUE(stopped);
        EXPECT_EQ(status(0), "Abort");
        EXPECT_EQ(status(1), "Ready");
        EXPECT_TRUE(list.IsChecked(0));
        EXPECT_TRUE(fs::is_empty(out.path()));
        EXPECT_FALSE(worker.HasFailed());
        EXPECT_EQ(face.summary.aborted, 1);
        EXPECT_EQ(face.summary.notStarted, 1);
        EXPECT_TRUE(face.summary.NothingFailed());
    }
    // The next batch is not touched by those stops.
    list.RemoveAll();
    add({source("clip.mp4"), source("clip.mp4")});
    face.onClosePreview = nullptr;
    face.onProgress = nullptr;
    ASSERT_TRUE(runBatch());
    EXPECT_EQ(status(0), "Completed");
    EXPECT_EQ(status(1), "Completed");
}

// A stop that reaches a running converter before it has written anything leaves the row
// as one the stop came to first, not as a failure: the source is a pipe that the test holds
// open without writing, so the converter is known to run and to have nothing to write.
TEST_F(WorkerTest, AStopBeforeTheConverterWroteAnythingIsAnAbort) {
    const std::string fifo = out.file("waiting.mp4");
    fs::copy_file(source("clip.mp4"), fifo);
    add({fifo});
    ASSERT_EQ(list.RowCount(), 1);
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    testsupport::TempFolder targets;
    settings.outputFolder = targets.path();

    std::atomic<int> writer{-1};
    std::atomic<bool> released{false};
    // Should the row end without reading its source, the writer is let go so that the test
    // fails instead of waiting for ever.
    face.onStatus = [&](int, const std::string&) {
        if (writer < 0 && !released.exchange(true)) {
            const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            std::thread([reader] {
                if (reader >= 0) {
                    ::close(reader);
                }
            }).detach();
        }
    };
    ASSERT_TRUE(worker.StartBatch(settings));
    // Returns once the converter has opened the source for reading.
    writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_FALSE(released);
    worker.StopBatch();
    ::close(writer);
    worker.Wait();

    EXPECT_EQ(status(0), "Abort");
    EXPECT_TRUE(list.IsChecked(0));
    EXPECT_FALSE(worker.HasFailed());
    EXPECT_TRUE(fs::is_empty(targets.path()));
    ASSERT_GE(face.messages.size(), 1u);
    EXPECT_EQ(face.messages[0].text, "  Stop the video convert operation?   ");
    for (const RecordedMessage& m : face.messages) {
        EXPECT_NE(m.icon, MessageIcon::Error) << m.text;
    }
}

TEST_F(WorkerTest, AnsweringNoToTheStopQuestionLetsTheBatchGoOn) {
    add({source("clip.mp4"), source("clip.mp4")});
    face.answerYes = false;
    bool asked = false;
    face.onProgress = [&](int row, int percent) {
        if (row == 0 && percent > 0 && !asked) {
            asked = true;
            worker.StopBatch();
        }
    };
    ASSERT_TRUE(runBatch());
    EXPECT_TRUE(asked);
    EXPECT_EQ(status(0), "Completed");
    EXPECT_EQ(status(1), "Completed");
}

TEST_F(WorkerTest, StopWithoutABatchAsksNothingAndTheNextBatchRuns) {
    add({source("clip.mp4")});
    worker.StopBatch();
    EXPECT_TRUE(face.messages.empty());
    ASSERT_TRUE(runBatch());
    EXPECT_EQ(status(0), "Completed");
}

TEST_F(WorkerTest, UncheckedRowsAreSkippedAlsoWhenUncheckedDuringTheBatch) {
    add({source("clip.mp4"), source("long.mp4"), source("clip.mp4"), source("clip.mp4")});
    list.SetChecked(1, false);
    face.onStatus = [&](int row, const std::string& word) {
        if (row == 0 && word == "Completed") {
            list.SetChecked(3, false); // before the worker comes to it
        }
    };
    ASSERT_TRUE(runBatch());
    EXPECT_EQ(status(0), "Completed");
    EXPECT_EQ(status(1), "Ready");
    EXPECT_EQ(status(2), "Completed");
    EXPECT_EQ(status(3), "Ready");
    EXPECT_EQ(target(2), out.file("clip-0.mp4"));
    // Only the rows that converted made their job records.
    const bool madeJob[] = {true, false, true, false};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(list.Row(row)->HasJob(), madeJob[row]) << row;
    }
}

TEST_F(WorkerTest, NoRowsOrNoCheckedRowStartsNothing) {
    EXPECT_FALSE(worker.StartBatch(settings));
    EXPECT_TRUE(face.messages.empty());

    add({source("clip.mp4")});
    list.SetChecked(0, false);
    EXPECT_FALSE(worker.StartBatch(settings));
    ASSERT_EQ(face.messages.size(), 1u);
    EXPECT_EQ(face.messages[0].text, "There is no selected file in list! ");
    EXPECT_EQ(face.messages[0].caption, "Warning");
    EXPECT_EQ(face.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(worker.BatchState(), BATCH_NOT_RUNNING);
}

TEST_F(WorkerTest, ASecondStartWhileABatchRunsIsRefused) {
    add({source("clip.mp4"), source("clip.mp4")});
    RecordingFace otherFace(list);
    ConversionWorker other(facade, setup, otherFace);
    // A facade of its own that shares the program's one converter runner waits as well.
    CTavixMediaCntl sharingFacade;
    ConversionWorker sharing(sharingFacade, setup, otherFace);
    int refusals = 0;
    face.onProgress = [&](int, int percent) {
        if (percent == 0) {
            refusals += worker.StartBatch(settings) ? 0 : 1;
            refusals += other.StartBatch(settings) ? 0 : 1;
            refusals += sharing.StartBatch(settings) ? 0 : 1;
        }
    };
    ASSERT_TRUE(runBatch());
    EXPECT_EQ(refusals, 6); // two rows, each refusing all three
    EXPECT_EQ(status(0), "Completed");
    EXPECT_EQ(status(1), "Completed");
    // Once the batch has ended, a new one starts.
    list.SetAllChecked(true);
    face.onProgress = nullptr;
    ASSERT_TRUE(runBatch());
}

TEST_F(WorkerTest, FreeNamesCountUpAndAnEmptyFileIsReused) {
    std::ofstream(out.file("clip.mp4")) << "earlier";
    std::ofstream(out.file("long.mp4")); // empty: reused
    add({source("clip.mp4"), source("clip.mp4"), source("long.mp4")});
    ASSERT_TRUE(runBatch());
    EXPECT_EQ(target(0), out.file("clip-0.mp4"));
    EXPECT_EQ(target(1), out.file("clip-1.mp4"));
    EXPECT_EQ(target(2), out.file("long.mp4"));
    EXPECT_TRUE(hasContent(out.file("long.mp4")));
    std::ifstream earlier(out.file("clip.mp4"));
    std::string text;
    earlier >> text;
    EXPECT_EQ(text, "earlier");
}

TEST_F(WorkerTest, NamingAfterTheSourceOverwrites) {
    std::ofstream(out.file("clip.mp4")) << "earlier";
    settings.replaceExisting = true;
    add({source("clip.mp4")});
    ASSERT_TRUE(runBatch());
    EXPECT_EQ(target(0), out.file("clip.mp4"));
    EXPECT_EQ(status(0), "Completed");
    EXPECT_GT(fs::file_size(out.file("clip.mp4")), 100u);
    EXPECT_FALSE(fs::exists(out.file("clip-0.mp4")));
}

// Overwriting replaces an old file only by a whole new one: a stopped conversion keeps its
// shorter file under a free name beside the old one, which stays as it was.
TEST_F(WorkerTest, AStopWhileOverwritingKeepsTheOldFile) {
    std::ofstream(out.file("long.mp4")) << "an earlier, complete result";
    settings.replaceExisting = true;
    add({source("long.mp4")}, SLOW_PROFILE);
    ASSERT_NO_FATAL_FAILURE(stopOnFirstProgress());
    ASSERT_EQ(list.Row(0)->state, RowState::Stopped);
    EXPECT_EQ(testsupport::readFile(out.file("long.mp4")), "an earlier, complete result");
    EXPECT_EQ(target(0), out.file("long-0.mp4"));
    EXPECT_TRUE(hasContent(out.file("long-0.mp4")));
}

// With overwriting, a row's result never replaces a file that another row of the batch
// converts (here the second row's source is where the first row's result would go).
TEST_F(WorkerTest, OverwritingNeverReplacesASourceOfTheBatch) {
    testsupport::TempFolder in;
    fs::copy_file(source("clip.mp4"), in.file("clip.mp4"));
    fs::copy_file(source("long.mp4"), out.file("clip.mp4")); // a later source
    const std::string original = testsupport::readFile(out.file("clip.mp4"));
    settings.replaceExisting = true;
    add({in.file("clip.mp4")});
    add({out.file("clip.mp4")}, "AVI - MPEG-4 + MP3");
    ASSERT_TRUE(runBatch());
    EXPECT_EQ(status(0), "Completed");
    EXPECT_EQ(status(1), "Completed");
    EXPECT_EQ(testsupport::readFile(out.file("clip.mp4")), original);
    EXPECT_EQ(target(0), out.file("clip-0.mp4"));
    EXPECT_EQ(target(1), out.file("clip.avi"));
    // The second row converted the original, 5 s long, not the first row's 2 s result.
    EXPECT_NEAR(testsupport::inspectMedia(out.file("clip.avi")).duration, 5, 0.5);
}

void setOption(CProfile& profile, const std::string& key, const std::string& value) {
    for (COptionEntry* e = profile.pFirst; e != nullptr; e = e->pNext) {
        if (e->szKey == key) {
            e->szValue = value;
            return;
        }
    }
    ADD_FAILURE() << "the profile has no option " << key;
}

// The row shows the true length, and the bar runs against it to the end: a 2-second clip
// is not shown 3 seconds long and does not stop at two thirds.
TEST_F(WorkerTest, TrueLengthShownAndProgressReachesTheEnd) {
    add({source("clip.mp4")});
    EXPECT_NEAR(list.Job(0)->dSrcDuration, 2.0, 0.1);
    EXPECT_EQ(list.Row(0)->szDuration, "00:00:02");
    ASSERT_TRUE(runBatch());
    EXPECT_EQ(status(0), "Completed");
    int highest = 0;
    for (const auto& [row, percent] : face.progress) {
        highest = row == 0 ? std::max(highest, percent) : highest;
    }
    EXPECT_GE(highest, 95);
}

TEST_F(WorkerTest, ASourceNameWithoutExtensionConverts) {
    fs::copy_file(source("clip.mp4"), out.file("noext"));
    testsupport::TempFolder targets;
    settings.outputFolder = targets.path();
    add({out.file("noext")}, AVI_PROFILE);
    ASSERT_EQ(list.RowCount(), 1);
    ASSERT_TRUE(runBatch());
    EXPECT_EQ(status(0), "Completed");
    EXPECT_EQ(target(0), targets.file("noext.avi"));
    EXPECT_EQ(testsupport::inspectMedia(targets.file("noext.avi")).container, "avi");
}

// The message names the file, the converter's reason and what to do, for causes of
// different kinds: a codec this ffmpeg lacks, an output folder that is a file, a source
// that went away after it was added.
TEST_F(WorkerTest, TheFailureMessageNamesFileReasonAndRemedy) {
    struct Case {
        const char* name;
        std::function<void(const std::string& source)> arrange;
        const char* reason; // found in the message's first line
        const char* advice; // found in its second line
    };
    const Case cases[] = {
        {"missing encoder",
         [this](const std::string&) { setOption(*list.Profile(0), "vcodec", "nosuchcodec"); },
         "nosuchcodec", "\"Codec Download\""},
        {"output folder is a file",
         [this](const std::string&) {
             std::ofstream(out.file("plain-file")) << "x";
             settings.outputFolder = out.file("plain-file") + "/sub";
         },
         "Not a directory", "Choose an output folder"},
        {"source gone", [](const std::string& source) { fs::remove(source); }, "no such file",
         "add it to the list again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.RemoveAll();
        face.messages.clear();
        settings.outputFolder = out.path();
        const std::string copy = out.file("my clip.mp4");
        fs::copy_file(source("clip.mp4"), copy, fs::copy_options::overwrite_existing);
        add({copy}, AVI_PROFILE);
        c.arrange(copy);
        ASSERT_TRUE(runBatch());
        EXPECT_EQ(status(0), "Fail");
        ASSERT_EQ(face.messages.size(), 1u);
        const std::string& text = face.messages[0].text;
        const std::size_t lineEnd = text.find('\n');
        ASSERT_NE(lineEnd, std::string::npos) << text;
        EXPECT_EQ(text.substr(0, failStart("my clip.mp4").size()), failStart("my clip.mp4"));
        EXPECT_NE(text.substr(0, lineEnd).find(c.reason), std::string::npos) << text;
        EXPECT_NE(text.find(c.advice, lineEnd), std::string::npos) << text;
        EXPECT_EQ(text.find("http"), std::string::npos) << text;
    }
}

TEST_F(WorkerTest, OutputFolderWithTrailingSlashAndMissingParentsIsMade) {
    const std::string folder = out.path() + "/a/b/c/";
    settings.outputFolder = folder;
    add({source("clip.mp4")});
    ASSERT_TRUE(runBatch());
    EXPECT_EQ(target(0), out.path() + "/a/b/c/clip.mp4");
    EXPECT_EQ(status(0), "Completed");
    EXPECT_TRUE(fs::equivalent(fs::current_path(), out.path() + "/a/b/c"));
}

TEST_F(WorkerTest, AnEmptyOutputFolderBoxMeansTheHomeFolder) {
    testsupport::TempFolder home;
    const char* previous = std::getenv("HOME");
    const std::string saved = previous ? previous : "";
    ::setenv("HOME", home.path().c_str(), 1);
    settings.outputFolder.clear();
    add({source("clip.mp4")});
    const bool started = runBatch();
    if (previous) {
        ::setenv("HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }
    ASSERT_TRUE(started);
    EXPECT_EQ(face.startedFolder, home.path());
    EXPECT_EQ(face.summary.outputFolder, home.path());
    EXPECT_EQ(target(0), home.file("clip.mp4"));
    EXPECT_EQ(status(0), "Completed");
}

TEST_F(WorkerTest, ATargetThatIsTheSourceFailsBeforeAnythingRuns) {
    fs::copy_file(source("clip.mp4"), out.file("clip.mp4"));
    const auto size = fs::file_size(out.file("clip.mp4"));
    settings.replaceExisting = true;
    settings.outputFolder = out.path();
    add({out.file("clip.mp4")}); // the MP4 profile names the target clip.mp4 again
    ASSERT_TRUE(runBatch());
    EXPECT_EQ(status(0), "Fail");
    ASSERT_EQ(face.messages.size(), 1u);
    EXPECT_NE(face.messages[0].text.find("is the source file itself"), std::string::npos);
    EXPECT_EQ(face.messages[0].caption, "Error");
    EXPECT_EQ(fs::file_size(out.file("clip.mp4")), size);
    EXPECT_EQ(target(0), ""); // the job never got the target
}

// A target that cannot be named fails its row before anything is made: no folder of the
// output path is created for it.
TEST_F(WorkerTest, ATargetPathTooLongForItsFieldFailsTheRowAndCreatesNothing) {
    const std::size_t field = sizeof(ConvertJob{}.szTargetFile);
    // Levels of 60 characters up to a folder that fits the field, whose targets do not.
    std::string deep = out.path();
    while (deep.size() + 61 < field - 8) {
        deep += "/" + std::string(60, 'd');
    }
    deep += "/" + std::string(field - 4 - deep.size() - 1, 'e');
    const struct {
        const char* name;
        std::string folder;
        const char* words;
    } cases[] = {
        {"folder longer than the field", out.path() + "/" + std::string(field, 'x'), "too long"},
        {"deep folder that fits, targets that do not", deep, "too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list.RemoveAll();
        face.messages.clear();
        settings.outputFolder = c.folder;
        add({source("clip.mp4")});
        ASSERT_TRUE(runBatch());
        EXPECT_EQ(status(0), "Fail");
        ASSERT_EQ(face.messages.size(), 1u);
        EXPECT_NE(face.messages[0].text.find(c.words), std::string::npos) << face.messages[0].text;
        EXPECT_EQ(target(0), "");
        EXPECT_TRUE(fs::is_empty(out.path()));
    }
}

// A file name longer than a folder entry holds fails before the conversion, not after it.
TEST_F(WorkerTest, ATargetNameTooLongForAFolderEntryFailsBeforeConverting) {
    const std::string name = std::string(252, 'n') + ".mk"; // 255 bytes; the target 256
    fs::copy_file(source("clip.mp4"), out.file(name));
    testsupport::TempFolder targets;
    settings.outputFolder = targets.path();
    settings.replaceExisting = false;
    add({out.file(name)});
    bool converting = false;
    face.onProgress = [&converting](int, int percent) { converting = converting || percent > 0; };
    ASSERT_TRUE(runBatch());
    EXPECT_EQ(status(0), "Fail");
    ASSERT_EQ(face.messages.size(), 1u);
    EXPECT_NE(face.messages[0].text.find("target name for"), std::string::npos)
        << face.messages[0].text;
    EXPECT_NE(face.messages[0].text.find("at most 255"), std::string::npos);
    EXPECT_FALSE(converting);
}

// The output folder removed during the batch: the next row says so.
TEST_F(WorkerTest, AnOutputFolderRemovedDuringTheBatchIsNamed) {
    testsupport::TempFolder parent;
    const std::string folder = parent.file("converted");
    settings.outputFolder = folder;
    add({source("clip.mp4"), source("clip.mp4")});
    face.onStatus = [&folder](int row, const std::string& word) {
        if (row == 0 && word == "Completed") {
            fs::remove_all(folder);
        }
    };
    ASSERT_TRUE(runBatch());
    EXPECT_EQ(status(0), "Completed");
    EXPECT_EQ(status(1), "Fail");
    ASSERT_FALSE(face.messages.empty());
    EXPECT_NE(face.messages[0].text.find("the output folder \"" + folder +
                                         "\" was removed during the batch.\n"),
              std::string::npos)
        << face.messages[0].text;
    EXPECT_NE(face.messages[0].text.find("Choose an output folder that exists"), std::string::npos);
}

// A source the converter reads as damaged, whose result falls clearly short of its length,
// ends "Incomplete" with what could be read kept; a source whose header only states a wrong
// length and that decodes cleanly stays "Completed".
TEST_F(WorkerTest, ADamagedOrCutSourceIsIncompleteAndAWrongHeaderLengthIsNot) {
    testsupport::TempFolder sources;
    // The first half of a file whose index is in front: it reads as 6 s long.
    const std::string whole = sources.file("whole.mp4");
    ASSERT_TRUE(testsupport::generateClip(whole, 6, true, true,
                                          {"-s", "160x120", "-c:v", "libx264", "-preset",
                                           "ultrafast", "-c:a", "aac", "-movflags", "+faststart"}));
    std::string bytes = testsupport::readFile(whole);
    bytes.resize(bytes.size() / 2);
    std::ofstream(sources.file("half.mp4"), std::ios::binary) << bytes;
    // A clean 3 s Matroska file whose header says 9 s.
    const std::string clean = sources.file("clean.mkv");
    ASSERT_TRUE(testsupport::generateClip(
        clean, 3, true, false, {"-s", "160x120", "-c:v", "libx264", "-preset", "ultrafast"}));
    std::string mkv = testsupport::readFile(clean);
    const std::size_t at = mkv.find("\x44\x89\x88"); // Duration, an 8-byte float
    ASSERT_NE(at, std::string::npos);
    double length = 0;
    unsigned char raw[8];
    std::memcpy(raw, mkv.data() + at + 3, 8);
    std::reverse(raw, raw + 8);
    std::memcpy(&length, raw, 8);
    length *= 3;
    std::memcpy(raw, &length, 8);
    std::reverse(raw, raw + 8);
    std::memcpy(mkv.data() + at + 3, raw, 8);
    std::ofstream(sources.file("wrong-length.mkv"), std::ios::binary) << mkv;

    add({sources.file("half.mp4"), sources.file("wrong-length.mkv")});
    ASSERT_EQ(list.RowCount(), 2);
    ASSERT_TRUE(runBatch());
    EXPECT_EQ(status(0), "Incomplete");
    EXPECT_TRUE(list.IsChecked(0)); // not done: the next batch tries it again
    EXPECT_TRUE(hasContent(target(0))) << target(0);
    EXPECT_EQ(status(1), "Completed");
    ASSERT_EQ(face.messages.size(), 1u);
    const std::string& text = face.messages[0].text;
    EXPECT_EQ(text.rfind("Convert incomplete! \"half.mp4\": the source ends at 00:00:0", 0), 0u)
        << text;
    EXPECT_NE(text.find(" of 00:00:06 (damaged or incomplete).\n"), std::string::npos) << text;
    EXPECT_NE(text.find(target(0)), std::string::npos) << text;
    EXPECT_EQ(face.messages[0].caption, "Warning");
    EXPECT_EQ(face.messages[0].icon, MessageIcon::Warning);
    // The batch is no success: no completion message.
    for (const auto& m : face.messages) {
        EXPECT_EQ(m.text.find("Mission"), std::string::npos);
    }
}

TEST_F(WorkerTest, AFailedEncoderSwitchFailsTheRowWithTheRestartMessage) {
    // The record says RealMedia is current, but nothing is set aside to restore.
    add({source("clip.mp4"), source("clip.mp4")});
    setup.nEncoderKind = ENCODER_KIND_REALMEDIA;
    ASSERT_TRUE(runBatch());
    EXPECT_EQ(status(0), "Fail");
    EXPECT_EQ(status(1), "Ready");
    ASSERT_EQ(face.messages.size(), 1u);
    EXPECT_EQ(face.messages[0].text, "Encounter a problem,please Restart !!!");
    EXPECT_EQ(face.summary.failed, 1);
    EXPECT_EQ(face.summary.notStarted, 1);
}

TEST_F(WorkerTest, RealMediaRowsSwitchTheEncoderOnceEachWay) {
    add({source("clip.mp4")});
    add({source("clip.mp4"), source("long.mp4")}, RM_PROFILE);
    add({source("long.mp4")});
    ASSERT_EQ(list.RowCount(), 4);
    CVideoEncoder* ffmpeg = facade.CurrentEncoder();
    std::vector<std::pair<CVideoEncoder*, int>> seen;
    face.onStatus = [&](int, const std::string&) {
        seen.emplace_back(facade.CurrentEncoder(), facade.CurrentKind());
    };
    ASSERT_TRUE(runBatch());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(status(i), "Completed") << "row " << i;
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, ffmpeg);
    EXPECT_EQ(seen[1].second, ENCODER_KIND_REALMEDIA);
    EXPECT_EQ(seen[2].first, seen[1].first); // no second switch for the second rm row
    EXPECT_EQ(seen[3].first, ffmpeg);        // the ffmpeg encoder put back
    EXPECT_EQ(setup.nEncoderKind, ENCODER_KIND_FFMPEG);
    EXPECT_TRUE(hasContent(target(1)));
}

TEST_F(WorkerTest, TheSelectedRowsEditsAreStoredBeforeTheBatch) {
    // A face whose editor holds an edit for the selected row's profile.
    struct EditingFace : RecordingFace {
        using RecordingFace::RecordingFace;
        void StoreEdits(CProfile* profile) override {
            stored = profile;
            for (COptionEntry* e = profile->pFirst; e != nullptr; e = e->pNext) {
                if (e->szKey == "s") {
                    e->szValue = "160x120";
                }
            }
        }
        CProfile* stored = nullptr;
    };
    EditingFace editing(list);
    ConversionWorker editingWorker(facade, setup, editing);
    add({source("clip.mp4"), source("long.mp4")}, AVI_PROFILE);
    list.SelectRow(0);
    ASSERT_TRUE(editingWorker.StartBatch(settings));
    editingWorker.Wait();
    EXPECT_EQ(editing.stored, list.Profile(0));
    EXPECT_EQ(list.Job(0)->nWidth, 160);
    EXPECT_EQ(list.Job(0)->nHeight, 120);
    EXPECT_NE(list.Job(1)->nWidth, 160);
}

} // namespace

namespace {

TEST(FileLock, OneHolderAtATime) {
    testsupport::TempFolder folder;
    const std::string path = folder.file("a.lock");
    platform::FileLock first, second;
    EXPECT_EQ(first.tryLock(path), platform::FileLock::Result::Taken);
    EXPECT_EQ(second.tryLock(path), platform::FileLock::Result::Busy);
    EXPECT_FALSE(second.isHeld());
    first.unlock();
    EXPECT_EQ(second.tryLock(path), platform::FileLock::Result::Taken);
    EXPECT_EQ(first.tryLock(folder.file("missing/a.lock")), platform::FileLock::Result::Failed);
}

using ResultTest = BatchTest;

using testsupport::namesIn;
using testsupport::readFile;

// Overwriting: a conversion that does not finish never costs the file it was to replace,
// and is never judged by it. A refused option ends the converter before it starts ffmpeg;
// an unknown codec makes ffmpeg itself fail.
TEST_F(ResultTest, AFailedOverwriteKeepsTheOldFileAndFailsTheRow) {
    const std::tuple<const char*, const char*, const char*> failures[] = {
        {"r", "fast", "option -r refused"},
        {"vcodec", "nosuchcodec", "nosuchcodec"},
    };
    settings.replaceExisting = true;
    for (const auto& [key, value, reason] : failures) {
        SCOPED_TRACE(std::string(key) + "=" + value);
        std::ofstream(out.file("clip.avi")) << "an earlier result";
        list.RemoveAll();
        face.messages.clear();
        add({source("clip.mp4")}, AVI_PROFILE);
        setOption(*list.Profile(0), key, value);
        ASSERT_TRUE(runBatch());
        EXPECT_EQ(status(0), "Fail");
        ASSERT_EQ(face.messages.size(), 1u);
        EXPECT_EQ(face.messages[0].text.rfind(failStart("clip.mp4"), 0), 0u);
        EXPECT_NE(face.messages[0].text.find(reason), std::string::npos) << face.messages[0].text;
        EXPECT_EQ(readFile(out.file("clip.avi")), "an earlier result");
        EXPECT_EQ(namesIn(out.path()), std::vector<std::string>{"clip.avi"});
    }
}

// A converter that ends well may still leave a file without a picture or a sound in it.
TEST_F(ResultTest, AResultWithNothingEncodedFailsTheRowAndIsRemoved) {
    const std::pair<const char*, const char*> empties[] = {
        {AVI_PROFILE, "avi"},
        {FAST_PROFILE, "mp4"},
    };
    for (const auto& [profile, extension] : empties) {
        SCOPED_TRACE(profile);
        list.RemoveAll();
        face.messages.clear();
        add({source("clip.mp4")}, profile);
        setOption(*list.Profile(0), "ss", "00:01:00"); // after the clip's end
        ASSERT_TRUE(runBatch());
        EXPECT_EQ(status(0), "Fail");
        ASSERT_EQ(face.messages.size(), 1u);
        EXPECT_EQ(face.messages[0].text,
                  ComposeConvertFailMessage(source("clip.mp4"),
                                            "nothing was encoded; the empty result was removed"));
        EXPECT_NE(face.messages[0].text.find("start time"), std::string::npos);
        EXPECT_EQ(face.messages[0].caption, "Error");
        EXPECT_TRUE(namesIn(out.path()).empty());
        EXPECT_EQ(target(0), out.file(std::string("clip.") + extension));
    }
}

// One batch never overwrites what it made itself, also when told to overwrite: two sources
// with one name give two files, and the row says the name it got.
TEST_F(ResultTest, OverwritingNeverReplacesWhatThisBatchMade) {
    testsupport::TempFolder other;
    fs::copy_file(source("long.mp4"), other.file("clip.mp4"));
    std::ofstream(out.file("clip.mp4")) << "an earlier result";
    settings.replaceExisting = true;
    add({source("clip.mp4"), other.file("clip.mp4")});
    ASSERT_TRUE(runBatch());
    EXPECT_EQ(status(0), "Completed");
    EXPECT_EQ(status(1), "Completed");
    EXPECT_EQ(target(0), out.file("clip.mp4"));
    EXPECT_EQ(target(1), out.file("clip-0.mp4"));
    EXPECT_NEAR(testsupport::inspectMedia(target(0)).duration, 2.0, 0.5);
    EXPECT_NEAR(testsupport::inspectMedia(target(1)).duration, 5.0, 0.5);
    EXPECT_EQ(namesIn(out.path()), (std::vector<std::string>{"clip-0.mp4", "clip.mp4"}));
}

// Each conversion writes a script of its own and removes it; where none can be written the
// converter is given the source itself.
TEST_F(ResultTest, ScriptsAreRemovedAfterTheirConversion) {
    add({source("clip.mp4"), source("long.mp4")});
    ASSERT_TRUE(list.Job(0)->bUseAviSynth == 1); // an .mp4 source goes through a script
    ASSERT_TRUE(runBatch());
    EXPECT_EQ(status(1), "Completed");
    for (const auto& entry : fs::directory_iterator(GetRuntimeFolder())) {
        EXPECT_NE(entry.path().extension(), ".avs") << entry.path();
    }
}

TEST_F(ResultTest, ARuntimeFolderWhereNoScriptCanBeWrittenConvertsTheSourceDirectly) {
    const std::string previous = std::getenv("REELSMITH_RUNTIME_DIR");
    ::setenv("REELSMITH_RUNTIME_DIR", "/dev/null/runtime", 1);
    add({source("clip.mp4")});
    const bool started = runBatch();
    ::setenv("REELSMITH_RUNTIME_DIR", previous.c_str(), 1);
    ASSERT_TRUE(started);
    EXPECT_EQ(status(0), "Completed");
    EXPECT_NEAR(testsupport::inspectMedia(out.file("clip.mp4")).duration, 2.0, 0.5);
}

} // namespace

namespace {

using SourceShapeTest = BatchTest;

// A sound file with a cover picture gives a sound-only result with profiles that have a
// picture, as a sound file without a cover does: the cover is no video to encode.
TEST_F(SourceShapeTest, ACoverPictureIsNotConvertedAsVideo) {
    testsupport::TempFolder made;
    const std::string withCover = made.file("song.mp3");
    ASSERT_TRUE(testsupport::generateMedia(withCover, {"-f",
                                                       "lavfi",
                                                       "-i",
                                                       "sine=duration=2",
                                                       "-f",
                                                       "lavfi",
                                                       "-i",
                                                       "testsrc=size=161x121:duration=0.1",
                                                       "-map",
                                                       "0:a",
                                                       "-map",
                                                       "1:v",
                                                       "-c:a",
                                                       "libmp3lame",
                                                       "-c:v",
                                                       "mjpeg",
                                                       "-frames:v",
                                                       "1",
                                                       "-disposition:v",
                                                       "attached_pic"}));
    for (const char* profile : {"MP4 - H.264 + AAC (same size)", AVI_PROFILE}) {
        SCOPED_TRACE(profile);
        list.RemoveAll();
        face.messages.clear();
        add({withCover}, profile);
        ASSERT_EQ(list.RowCount(), 1);
        ASSERT_TRUE(runBatch());
        ASSERT_EQ(status(0), "Completed") << (face.messages.empty() ? "" : face.messages[0].text);
        const testsupport::MediaFacts facts = testsupport::inspectMedia(target(0));
        EXPECT_EQ(facts.videoCodec, "");
        EXPECT_NE(facts.audioCodec, "");
        EXPECT_NEAR(facts.duration, 2.0, 0.3);
    }
}

// Encoders that need even sides get them also from the smallest sources.
TEST_F(SourceShapeTest, OddAndTinyPicturesBecomeEvenForH264) {
    struct Case {
        const char* size;
        int width, height;
    };
    const Case cases[] = {{"1x1", 2, 2}, {"161x121", 160, 120}, {"2x3", 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        testsupport::TempFolder made;
        const std::string tiny = made.file("tiny.mkv");
        ASSERT_TRUE(testsupport::generateMedia(
            tiny, {"-f", "lavfi", "-i", std::string("testsrc=duration=1:rate=5:size=") + c.size,
                   "-c:v", "ffv1"}));
        list.RemoveAll();
        face.messages.clear();
        add({tiny}, "MP4 - H.264 + AAC (same size)");
        ASSERT_TRUE(runBatch());
        ASSERT_EQ(status(0), "Completed") << (face.messages.empty() ? "" : face.messages[0].text);
        const testsupport::MediaFacts facts = testsupport::inspectMedia(target(0));
        EXPECT_EQ(facts.videoCodec, "h264");
        EXPECT_EQ(facts.width, c.width);
        EXPECT_EQ(facts.height, c.height);
    }
}

} // namespace
