// The task list kept on disk while the window runs: a change reaches the file shortly after
// it, a burst of changes is written once or twice rather than once each, what is pending when
// the keeper goes is written first, and a file that cannot be written costs nothing else.

#include "ui/TaskListKeeper.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace {

using testsupport::TempFolder;

SavedTaskRow RowFor(const std::string& file) {
    SavedTaskRow row;
    row.file = file;
    row.profile = "P";
    return row;
}

std::vector<std::string> FilesIn(const std::string& path) {
    std::vector<std::string> files;
    if (const auto rows = ReadTaskListFile(path)) {
        for (const SavedTaskRow& row : *rows) {
            files.push_back(row.file);
        }
    }
    return files;
}

// Runs the window's event loop until the condition holds, or fails after a few seconds.
bool RunUntil(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 5000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

TEST(TaskListKeeper, AChangeIsSavedWithinASecond) {
    TempFolder folder;
    std::vector<SavedTaskRow> rows = {RowFor("/a.mp4")};
    TaskListKeeper keeper(folder.file("tasklist"), [&rows] { return rows; });
    QElapsedTimer clock;
    clock.start();
    keeper.Changed();
    ASSERT_TRUE(RunUntil([&] { return keeper.WritesDone() == 1; }));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(FilesIn(keeper.Path()), (std::vector<std::string>{"/a.mp4"}));
    EXPECT_FALSE(keeper.LastWriteFailed());

    // Changes that come together are saved together, with the rows as they stand last.
    for (const char* file : {"/b.mp4", "/c.mp4", "/d.mp4"}) {
        rows.push_back(RowFor(file));
        keeper.Changed();
    }
    ASSERT_TRUE(RunUntil([&] { return keeper.WritesDone() >= 2; }));
    EXPECT_EQ(FilesIn(keeper.Path()).size(), 4u);
    // Nothing more is pending: the burst made one write.
    keeper.Flush();
    EXPECT_EQ(keeper.WritesDone(), 2);
}

// At the end of an adding the rows are saved at once: no timer has to run out, and a change
// that was waiting for one goes with them rather than after them.
TEST(TaskListKeeper, SaveNowWritesWithoutWaitingForMoreChanges) {
    TempFolder folder;
    std::vector<SavedTaskRow> rows = {RowFor("/a.mp4")};
    TaskListKeeper keeper(folder.file("tasklist"), [&rows] { return rows; });
    keeper.Changed();
    rows.push_back(RowFor("/b.mp4"));
    keeper.SaveNow();
    // No event loop runs while the writer is waited for, so no timer can fire: the write
    // comes from SaveNow alone.
    QElapsedTimer clock;
    clock.start();
    while (keeper.WritesDone() == 0 && clock.elapsed() < 5000) {
        std::this_thread::yield();
    }
    ASSERT_EQ(keeper.WritesDone(), 1);
    EXPECT_EQ(FilesIn(keeper.Path()), (std::vector<std::string>{"/a.mp4", "/b.mp4"}));
    // The waiting change was taken along: nothing is written a second time.
    keeper.Flush();
    EXPECT_EQ(keeper.WritesDone(), 1);
}

TEST(TaskListKeeper, WhatIsPendingIsWrittenBeforeItGoes) {
    TempFolder folder;
    const std::string path = folder.file("tasklist");
    {
        TaskListKeeper keeper(path, [] { return std::vector<SavedTaskRow>{RowFor("/late.mp4")}; });
        keeper.Changed(); // no event loop runs before the keeper goes
    }
    EXPECT_EQ(FilesIn(path), (std::vector<std::string>{"/late.mp4"}));
}

TEST(TaskListKeeper, AFileThatCannotBeWrittenIsReportedAndNothingElseBreaks) {
    TempFolder folder;
    // A folder stands where the file should be.
    const std::string path = folder.file("tasklist");
    std::filesystem::create_directories(path + "/inside");
    TaskListKeeper keeper(path, [] { return std::vector<SavedTaskRow>{RowFor("/a.mp4")}; });
    keeper.Changed();
    keeper.Flush();
    EXPECT_EQ(keeper.WritesDone(), 1);
    EXPECT_TRUE(keeper.LastWriteFailed());
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
}

} // namespace
