// Probing the files of one adding on several threads: the real probe of the task list on
// generated clips and unreadable files, results handed over in the order given whatever
// order the threads finish in, and an adding that is cancelled or ended in the middle.

#include "batch/ProbePool.h"
#include "BatchFixture.h"

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <stdexcept>

namespace {

class ProbePoolTest : public BatchTest {
protected:
    // A list with readable clips of two lengths and, in the middle, what cannot be read:
    // text, an empty file, a missing file and a folder.
    std::vector<std::string> mixedFiles() {
        std::ofstream(scratch.file("empty.mp4")).flush();
        std::filesystem::create_directory(scratch.file("folder.mp4"));
        std::vector<std::string> files;
        for (int i = 0; i < 6; ++i) {
            files.push_back(source(i % 2 == 0 ? "clip.mp4" : "long.mp4"));
        }
        for (const std::string& bad : {source("notes.txt"), scratch.file("empty.mp4"),
                                       scratch.file("missing.mp4"), scratch.file("folder.mp4")}) {
            files.push_back(bad);
        }
        for (int i = 0; i < 6; ++i) {
            files.push_back(source(i % 2 == 0 ? "long.mp4" : "clip.mp4"));
        }
        return files;
    }
    ProbedSource probe(const std::string& path) const { return list.ProbeSource(path, true); }

    testsupport::TempFolder scratch;
};

// What a probe found, in a form two probes of one file agree on.
std::string Described(const ProbedSource& probed) {
    if (probed.job == nullptr) {
        return probed.path + " rejected: " + probed.rejection;
    }
    return probed.path + " " + std::to_string(probed.job->dSrcDuration) + " s " +
           std::to_string(probed.job->nSrcWidth) + "x" + std::to_string(probed.job->nSrcHeight);
}

TEST_F(ProbePoolTest, ResultsComeInTheOrderGivenAndMatchProbingOneByOne) {
    const std::vector<std::string> files = mixedFiles();
    std::vector<std::string> expected;
    for (const std::string& file : files) {
        expected.push_back(Described(probe(file)));
    }
    ASSERT_NE(expected[6].find("rejected"), std::string::npos);
    ASSERT_EQ(expected[0].find("rejected"), std::string::npos);

    // One thread, a thread per core here, and more threads than files.
    for (unsigned workers : {1u, 2u, 3u, 64u}) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        const ProbePool pool([this](const std::string& path) { return probe(path); }, workers);
        std::vector<std::size_t> indices;
        std::vector<std::string> found;
        const std::size_t taken = pool.ProbeAll(files, [&](std::size_t i, ProbedSource& probed) {
            indices.push_back(i);
            found.push_back(Described(probed));
            return true;
        });
        EXPECT_EQ(taken, files.size());
        ASSERT_EQ(indices.size(), files.size());
        for (std::size_t i = 0; i < indices.size(); ++i) {
            EXPECT_EQ(indices[i], i);
        }
        EXPECT_EQ(found, expected);
    }
}

TEST_F(ProbePoolTest, AFirstFileThatFinishesLastStillComesFirst) {
    const std::vector<std::string> files = mixedFiles();
    // The first file's probe waits until every other file is probed, so the threads finish
    // in another order than the files were given.
    std::mutex lock;
    std::condition_variable changed;
    std::size_t othersDone = 0;
    std::vector<std::string> finished;
    for (unsigned workers : {2u, 4u}) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        othersDone = 0;
        finished.clear();
        const ProbePool pool(
            [&](const std::string& path) {
                const bool first = &path == &files.front();
                if (first) {
                    std::unique_lock guard(lock);
                    changed.wait(guard, [&] { return othersDone == files.size() - 1; });
                }
                ProbedSource probed = probe(path);
                std::lock_guard guard(lock);
                finished.push_back(first ? "first" : "other");
                othersDone += first ? 0 : 1;
                changed.notify_all();
                return probed;
            },
            workers);
        std::vector<std::string> paths;
        pool.ProbeAll(files, [&](std::size_t i, ProbedSource& probed) {
            EXPECT_EQ(probed.path, files[i]);
            paths.push_back(probed.path);
            return true;
        });
        EXPECT_EQ(paths, files);
        ASSERT_FALSE(finished.empty());
        EXPECT_EQ(finished.back(), "first");
    }
}

TEST_F(ProbePoolTest, ACancelInTheMiddleKeepsTheFilesGivenFirstAndBeginsNoOther) {
    std::vector<std::string> files;
    for (int i = 0; i < 40; ++i) {
        files.push_back(source(i % 3 == 0 ? "long.mp4" : "clip.mp4"));
    }
    constexpr std::size_t kCancelAt = 5;
    for (unsigned workers : {1u, 2u, 4u}) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        std::atomic<bool> cancel{false};
        std::atomic<std::size_t> probes{0};
        const ProbePool pool(
            [&](const std::string& path) {
                // The cancel comes from elsewhere while this file is being probed.
                if (&path == &files[kCancelAt]) {
                    cancel = true;
                }
                ++probes;
                return probe(path);
            },
            workers);
        std::vector<std::size_t> indices;
        const std::size_t taken = pool.ProbeAll(
            files,
            [&](std::size_t i, ProbedSource& probed) {
                EXPECT_NE(probed.job, nullptr);
                indices.push_back(i);
                return true;
            },
            &cancel);
        // Every file begun is handed over, and those are the first ones: at most one more
        // per other thread was begun before the cancel was seen.
        EXPECT_GT(taken, kCancelAt);
        EXPECT_LE(taken, kCancelAt + workers);
        EXPECT_EQ(probes.load(), taken);
        ASSERT_EQ(indices.size(), taken);
        for (std::size_t i = 0; i < indices.size(); ++i) {
            EXPECT_EQ(indices[i], i);
        }
    }
}

TEST_F(ProbePoolTest, ATakerThatEndsTheAddingGetsNoFurtherResult) {
    const std::vector<std::string> files(12, source("clip.mp4"));
    for (unsigned workers : {1u, 2u}) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        const ProbePool pool([this](const std::string& path) { return probe(path); }, workers);
        std::vector<std::size_t> indices;
        const std::size_t taken = pool.ProbeAll(files, [&](std::size_t i, ProbedSource&) {
            indices.push_back(i);
            return i < 3;
        });
        EXPECT_EQ(taken, 3u);
        EXPECT_EQ(indices, (std::vector<std::size_t>{0, 1, 2, 3}));
    }
}

TEST_F(ProbePoolTest, AProbeThatThrowsEndsTheAddingOnTheAskingThread) {
    const std::vector<std::string> files(10, source("clip.mp4"));
    for (unsigned workers : {1u, 2u}) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        const ProbePool pool(
            [&](const std::string& path) -> ProbedSource {
                if (&path == &files[4]) {
                    throw std::runtime_error("no memory left");
                }
                return probe(path);
            },
            workers);
        std::vector<std::size_t> indices;
        EXPECT_THROW(pool.ProbeAll(files,
                                   [&](std::size_t i, ProbedSource&) {
                                       indices.push_back(i);
                                       return true;
                                   }),
                     std::runtime_error);
        EXPECT_EQ(indices, (std::vector<std::size_t>{0, 1, 2, 3}));
    }
}

} // namespace
