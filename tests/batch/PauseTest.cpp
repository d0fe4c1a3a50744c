// Pausing a running batch on the real engine and converter: the converter and everything it
// started stop as one group, the batch's clock stands still, and the batch goes on, or
// stops, from where it was.

#include "BatchFixture.h"
#include "support/ProcessSearch.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What the worker does once the batch is paused and the test has looked at it.
enum class Then { Resume, Stop };

struct PauseCase {
    const char* name;
    std::vector<std::string> files;
    const char* profile;
    // The pause comes when this row reports progress: past 0 % (its converter is well under
    // way), or 0 % (the row begins; its converter does not exist yet and starts paused).
    int pausedRow;
    bool beforeItsConverter;
    Then then;
    std::vector<RowState> ends;
    int parallelRows = 1;
};

class PauseTest : public BatchTest {
protected:
    // The processes this test has below it: the converter and what it started.
    static std::vector<int> converters() { return testsupport::descendantProcesses(::getpid()); }

    // Waits until at least one process runs below the test and every one is stopped; they
    // are answered. A converter that is being started appears a moment after its row began.
    static std::vector<int> waitForStoppedGroup() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            std::vector<int> pids = converters();
            if (!pids.empty() && testsupport::waitUntilStopped(pids, true, 0)) {
                return pids;
            }
            if (std::chrono::steady_clock::now() >= until) {
                return {};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // The size of every file in the output folder (the pending result among them).
    std::uintmax_t writtenBytes() const {
        std::uintmax_t bytes = 0;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(out.path(), ec)) {
            bytes += entry.is_regular_file(ec) ? entry.file_size(ec) : 0;
        }
        return bytes;
    }
};

TEST_F(PauseTest, TheConverterGroupStopsTheClockStandsStillAndTheBatchGoesOnOrStops) {
    const PauseCase cases[] = {
        {"paused in the middle of a row, then resumed",
         {source("long.mp4")},
         SLOW_PROFILE,
         0,
         false,
         Then::Resume,
         {RowState::Completed}},
        {"paused as a row begins: its converter starts paused",
         {source("clip.mp4"), source("clip.mp4")},
         FAST_PROFILE,
         1,
         true,
         Then::Resume,
         {RowState::Completed, RowState::Completed}},
        {"RealMedia: the library's own encoder pauses too",
         {source("long.mp4")},
         RM_PROFILE,
         0,
         false,
         Then::Resume,
         {RowState::Completed}},
        {"stopped while paused: no hang, the next row is not begun",
         {source("long.mp4"), source("clip.mp4")},
         SLOW_PROFILE,
         0,
         false,
         Then::Stop,
         {RowState::Stopped, RowState::Abort}},
        {"two rows at once: both converters pause and go on",
         {source("long.mp4"), source("long.mp4")},
         SLOW_PROFILE,
         0,
         false,
         Then::Resume,
         {RowState::Completed, RowState::Completed},
         2},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        list.RemoveAll();
        for (const auto& entry : fs::directory_iterator(out.path())) {
            fs::remove_all(entry.path());
        }
        face.events.clear();
        face.messages.clear();
        face.endings = 0;
        settings.parallelRows = c.parallelRows;
        add(c.files, c.profile);
        ASSERT_EQ(list.RowCount(), static_cast<int>(c.files.size()));

        std::mutex lock;
        std::condition_variable changed;
        bool paused = false;
        // Paused from the worker's own thread, inside the row's progress report: the
        // converter cannot have ended meanwhile.
        face.onProgress = [&](int row, int percent) {
            const bool now =
                row == c.pausedRow && (c.beforeItsConverter ? percent == 0 : percent > 0);
            std::lock_guard guard(lock);
            if (now && !paused) {
                paused = worker.PauseBatch();
                changed.notify_all();
            }
        };
        // A case that fails half way does not leave the batch paused for ever.
        const std::unique_ptr<ConversionWorker, void (*)(ConversionWorker*)> unpause(
            &worker, [](ConversionWorker* w) {
                if (w->IsPaused()) {
                    w->RequestStop();
                }
            });
        ASSERT_TRUE(worker.StartBatch(settings));
        {
            std::unique_lock guard(lock);
            ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(60), [&] { return paused; }));
        }
        EXPECT_TRUE(worker.IsPaused());
        EXPECT_TRUE(worker.Clock().IsPaused());
        // A second pause is refused; so is Start.
        EXPECT_FALSE(worker.PauseBatch());
        EXPECT_FALSE(worker.StartBatch(settings));

        // Every process of the conversion stops: the converter, and ffmpeg in its group (or
        // the library's own ffmpeg).
        const std::vector<int> group = waitForStoppedGroup();
        ASSERT_FALSE(group.empty()) << "no stopped converter below the test";
        const double clockAtPause = worker.Clock().Now();
        const auto wallAtPause = std::chrono::steady_clock::now();
        const std::uintmax_t bytesAtPause = writtenBytes();
        // Real time passes (this is no wait for anything to happen): nothing of the batch
        // moves meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_TRUE(testsupport::waitUntilStopped(group, true, 0));
        EXPECT_EQ(worker.Clock().Now(), clockAtPause);
        EXPECT_EQ(writtenBytes(), bytesAtPause);
        EXPECT_EQ(face.count("paused"), 1);

        if (c.then == Then::Resume) {
            ASSERT_TRUE(worker.ResumeBatch());
            EXPECT_FALSE(worker.ResumeBatch());
            EXPECT_TRUE(testsupport::waitUntilStopped(group, false));
        } else {
            // The question is answered Yes; the stop reaches the converter as it goes on.
            worker.StopBatch();
            EXPECT_TRUE(face.shown(STOP_QUESTION));
        }
        worker.Wait();
        face.onProgress = nullptr;
        // Both read at one moment, before the checks below take their time.
        const double clockSincePause = worker.Clock().Now() - clockAtPause;
        const double wallSincePause =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallAtPause).count();

        EXPECT_FALSE(worker.IsPaused());
        EXPECT_FALSE(worker.Clock().IsPaused());
        EXPECT_EQ(face.count("resumed"), 1);
        EXPECT_EQ(face.endings, 1);
        for (std::size_t row = 0; row < c.ends.size(); ++row) {
            EXPECT_EQ(list.Row(static_cast<int>(row))->state, c.ends[row]) << "row " << row;
        }
        if (c.then == Then::Resume) {
            // The whole source was converted.
            const double length = testsupport::inspectMedia(target(0)).duration;
            EXPECT_NEAR(length, list.SourceSeconds(0), 0.5);
            EXPECT_EQ(face.count("Converting 1"), c.files.size() > 1 ? 1 : 0);
        } else {
            EXPECT_TRUE(face.summary.stopAsked);
            EXPECT_EQ(face.count("Converting 1"), 0);
        }
        // Nothing of the batch is left running, stopped or not.
        EXPECT_TRUE(converters().empty());
        // The paused time is not the batch's: its clock fell behind the wall clock by it.
        EXPECT_LT(clockSincePause, wallSincePause - 0.35);
    }
}

// A pause asks for a running batch; a stop asked for first wins over it.
TEST_F(PauseTest, NothingToPauseOutsideABatchOrOnceAStopWasAsked) {
    EXPECT_FALSE(worker.PauseBatch());
    EXPECT_FALSE(worker.ResumeBatch());
    EXPECT_FALSE(worker.IsPaused());

    add({source("long.mp4")}, SLOW_PROFILE);
    bool refused = false;
    face.onProgress = [&](int row, int percent) {
        if (row == 0 && percent > 0 && !refused) {
            refused = true;
            worker.RequestStop();
            EXPECT_FALSE(worker.PauseBatch());
        }
    };
    ASSERT_TRUE(runBatch());
    face.onProgress = nullptr;
    EXPECT_TRUE(refused);
    EXPECT_EQ(face.count("paused"), 0);
    EXPECT_FALSE(worker.IsPaused());
    EXPECT_FALSE(worker.PauseBatch());
}

} // namespace
