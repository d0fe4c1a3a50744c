// The task list kept between starts: its text read back exactly, damaged or foreign files,
// a snapshot of a real list with its own profile edits, and the file replaced in one step.

#include "batch/TaskListFile.h"
#include "BatchFixture.h"

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using testsupport::TempFolder;

// Tests the task list kept between starts at three levels. FormatTaskListText and
// ParseTaskListText turn rows into text and back. WriteTaskListFile, ReadTaskListFile and
// TaskListFilePath put that text on disk. SnapshotTaskList, ApplySavedOptions and AppendRestored
// carry rows between a live TaskList of the BatchTest fixture and SavedTaskRow values. MakeRow
// gives every row the same profile name and four options, so the tests vary only the fields they
// care about. The path test changes and then puts back two environment variables around its calls.
SavedTaskRow MakeRow(std::string file, bool checked, RowState state, double stoppedAt = 0) {
    SavedTaskRow row;
    row.file = std::move(file);
    row.checked = checked;
    row.profile = "MP4 - H.264 + AAC (same size)";
    // An empty value and a value ending in a backslash check that the text escapes both and reads
    // them back exactly.
    row.options = {{"b", "900"}, {"s", "640x360"}, {"title", ""}, {"comment", "two words\\"}};
    row.state = state;
    row.stoppedAt = stoppedAt;
    return row;
}

TEST(TaskListFile, RowsReadBackExactly) {
    // The lists hold zero, one and several rows. Their names contain runs of spaces, non-ASCII
    // letters, a line feed, a carriage return and backslashes, and the last list uses the states
    // Incomplete, Missing and Skipped.
    std::vector<std::vector<SavedTaskRow>> lists = {
        {},
        {MakeRow("/videos/clip.mp4", true, RowState::Ready)},
        {MakeRow("/videos/a name with  spaces.mkv", false, RowState::Fail),
         MakeRow("/videos/ünïcødé – Ωmega.avi", true, RowState::Stopped, 15.5),
         MakeRow("/videos/line\nbreak\\and\\nno escape\r.mp4", true, RowState::Abort),
         MakeRow("/videos/ends with a backslash\\", true, RowState::Ready)},
        {MakeRow("/videos/damaged.mp4", true, RowState::Incomplete),
         MakeRow("/videos/gone.mp4", false, RowState::Missing),
         MakeRow("/videos/kept.mp4", true, RowState::Skipped)},
    };
    // Only the last list has a subfolder, and only two rows of the third list have a reason, so
    // the optional lines counted below differ from list to list.
    lists.back()[0].subfolder = "holiday/day one";
    lists[2][0].reason = "The converter ended with code 1:\nNo space left on device\\";
    lists[2][1].reason = "Stopped by the user";
    for (const auto& rows : lists) {
        const std::string text = FormatTaskListText(rows);
        const auto back = ParseTaskListText(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, rows) << text;
        // One line per fact: no file name breaks a line of its own.
        if (!rows.empty()) {
            // The expected count is a header line, ten lines for each row built by MakeRow, and
            // one more line for each Stopped row, each non-empty subfolder and each non-empty
            // reason. For the third list that is 1 + 4 × 10 + 1 + 0 + 2 = 44. A newline in a name
            // or reason that is not escaped would raise the count.
            EXPECT_EQ(
                std::count(text.begin(), text.end(), '\n'),
                1 + static_cast<long>(rows.size()) * 10 +
                    std::count_if(
                        rows.begin(), rows.end(),
                        [](const SavedTaskRow& r) { return r.state == RowState::Stopped; }) +
                    std::count_if(rows.begin(), rows.end(),
                                  [](const SavedTaskRow& r) { return !r.subfolder.empty(); }) +
                    std::count_if(rows.begin(), rows.end(),
                                  [](const SavedTaskRow& r) { return !r.reason.empty(); }))
                << text;
        }
    }
}

TEST(TaskListFile, DamagedAndForeignTextsAreReadAsFarAsTheyGo) {
    const std::string header = "reelsmith-task-list 1\n";
    // A whole row as a file would hold it, in state Fail, so the cases can tell whether the rows
    // after a damaged one still read.
    const std::string whole = "row\nfile /a.mp4\nchecked 0\nprofile P\nstate Fail\nend\n";
    const struct {
        const char* name;
        std::string text;
        std::optional<std::vector<std::string>> files; // nothing: not a task list
        RowState firstState = RowState::Ready;
        const char* firstReason = "";
    } cases[] = {
        {"empty file", "", std::nullopt},
        {"another file", "[Config]\nOutput=/x\n", std::nullopt},
        {"a later version", "reelsmith-task-list 2\n" + whole, std::nullopt},
        {"no rows", header, std::vector<std::string>{}},
        {"one row", header + whole, std::vector<std::string>{"/a.mp4"}, RowState::Fail},
        {"cut short in the second row", header + whole + "row\nfile /b.mp4\nchecked 1",
         std::vector<std::string>{"/a.mp4"}, RowState::Fail},
        {"row without a file", header + "row\nchecked 1\nend\n" + whole,
         std::vector<std::string>{"/a.mp4"}, RowState::Fail},
        {"completed row left out", header + "row\nfile /c.mp4\nstate Completed\nend\n" + whole,
         std::vector<std::string>{"/a.mp4"}, RowState::Fail},
        {"converting comes back ready", header + "row\nfile /c.mp4\nstate Converting\nend\n",
         std::vector<std::string>{"/c.mp4"}, RowState::Ready},
        {"unknown state and lines", header + "row\nfile /c.mp4\nstate Dancing\ncolour red\nend\n",
         std::vector<std::string>{"/c.mp4"}, RowState::Ready},
        {"lines outside rows", header + "stray line\nend\n" + whole,
         std::vector<std::string>{"/a.mp4"}, RowState::Fail},
        {"a row's reason",
         header + "row\nfile /a.mp4\nstate Fail\nreason disk full:\\nsee log\nend\n",
         std::vector<std::string>{"/a.mp4"}, RowState::Fail, "disk full:\nsee log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = ParseTaskListText(c.text);
        // A text that is no task list, or is of another version, gives no value at all. A known
        // header with damaged rows gives the rows that read whole: for "cut short in the second
        // row" only /a.mp4 comes back.
        ASSERT_EQ(rows.has_value(), c.files.has_value());
        if (!rows) {
            continue;
        }
        std::vector<std::string> files;
        for (const SavedTaskRow& row : *rows) {
            files.push_back(row.file);
        }
        EXPECT_EQ(files, *c.files);
        if (!rows->empty()) {
            // In these cases a Converting row reads back as Ready, as does an unknown state, while
            // a Completed row is not returned at all.
            EXPECT_EQ(rows->front().state, c.firstState);
            // A file written before reasons were kept reads with none.
            EXPECT_EQ(rows->front().reason, c.firstReason);
        }
    }
}

using TaskListFileTest = BatchTest;

// A real list: its rows' own profile edits, checks and states survive a write and a read, and
// come back on a list made anew from the same files.
TEST_F(TaskListFileTest, ASnapshotOfARealListComesBackWithItsEdits) {
    add({source("clip.mp4"), source("long.mp4"), source("clip.mp4")});
    ASSERT_EQ(list.RowCount(), 3);
    // Sets the value of one key in the row's own profile by walking its pFirst / pNext chain. A
    // key that is not there fails the test rather than passing silently.
    auto setOption = [&](int row, const std::string& key, const std::string& value) {
        for (COptionEntry* e = list.Profile(row)->pFirst; e != nullptr; e = e->pNext) {
            if (e->szKey == key) {
                e->szValue = value;
                return;
            }
        }
        ADD_FAILURE() << "no option " << key;
    };
    setOption(0, "b", "96");
    setOption(2, "b", "1234");
    list.SetChecked(1, false);
    // Row 1 gets an unchecked box and a Stopped state with a length, and both must survive the
    // file.
    list.SetRowState(1, RowState::Stopped, 3.25);
    // A Completed row is not kept, so the read below expects two rows, not three.
    list.SetRowState(2, RowState::Completed);

    TempFolder state;
    const std::string path = state.file("tasklist");
    ASSERT_TRUE(WriteTaskListFile(path, SnapshotTaskList(list)));
    const auto rows = ReadTaskListFile(path);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2u) << "the completed row is not kept";
    EXPECT_EQ((*rows)[0].file, source("clip.mp4"));
    EXPECT_TRUE((*rows)[0].checked);
    // The saved profile is the name of the row's profile. The edited rate travels separately, in
    // the row's options.
    EXPECT_EQ((*rows)[0].profile, FAST_PROFILE);
    EXPECT_EQ((*rows)[1].file, source("long.mp4"));
    EXPECT_FALSE((*rows)[1].checked);
    EXPECT_EQ((*rows)[1].state, RowState::Stopped);
    EXPECT_DOUBLE_EQ((*rows)[1].stoppedAt, 3.25);

    // A new list of the same files takes the saved values into its own copies.
    TaskList again{facade, setup, profiles};
    // Choosing the profile first makes the new rows start from FAST_PROFILE, the same base the
    // saved options were taken from.
    again.OnProfileChosen(FAST_PROFILE);
    again.AddFiles({(*rows)[0].file, (*rows)[1].file});
    ASSERT_EQ(again.RowCount(), 2);
    for (int i = 0; i < 2; ++i) {
        // ApplySavedOptions writes a saved row's options into a profile. Profile(i) is used to get
        // it, so each row's own copy is what gets edited.
        ApplySavedOptions(*again.Profile(i), (*rows)[i]);
    }
    EXPECT_EQ(SnapshotTaskList(again)[0].options, (*rows)[0].options);
    std::string rate;
    for (const COptionEntry* e = again.Profile(0)->pFirst; e != nullptr; e = e->pNext) {
        rate = e->szKey == "b" ? e->szValue : rate;
    }
    EXPECT_EQ(rate, "96");
    EXPECT_NE(again.Profile(0), again.Profile(1)) << "each row keeps its own copy";
}

TEST(TaskListFile, WritesReplaceTheFileInOneStep) {
    TempFolder state;
    const std::string path = state.file("tasklist");
    const std::vector<SavedTaskRow> first = {MakeRow("/a.mp4", true, RowState::Ready),
                                             MakeRow("/b.mp4", true, RowState::Fail)};
    const std::vector<SavedTaskRow> second = {MakeRow("/c.mp4", false, RowState::Ready)};
    ASSERT_TRUE(WriteTaskListFile(path, first));
    ASSERT_TRUE(WriteTaskListFile(path, second));
    EXPECT_EQ(ReadTaskListFile(path), second);
    // Nothing else is left beside it (no half-written file of another name).
    EXPECT_EQ(testsupport::namesIn(state.path()), std::vector<std::string>{"tasklist"});
    // A folder that cannot be written keeps the old file and says so.
    EXPECT_FALSE(WriteTaskListFile(state.file("missing/tasklist"), first));
    // Reading a path inside a folder that does not exist gives no value rather than an empty list.
    EXPECT_FALSE(ReadTaskListFile(state.file("missing/tasklist")).has_value());
}

TEST(TaskListFile, LivesInTheUsersStateFolder) {
    TempFolder home;
    // Both variables are saved here and put back before any check, so the rest of the test run
    // sees its own environment again.
    const char* runtime = std::getenv("REELSMITH_RUNTIME_DIR");
    const std::string ownRuntime = runtime != nullptr ? runtime : "";
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    const std::string ownState = stateHome != nullptr ? stateHome : "";
    ::unsetenv("REELSMITH_RUNTIME_DIR");
    ::setenv("XDG_STATE_HOME", home.path().c_str(), 1);
    // With no runtime folder, the file sits in a reelsmith folder under XDG_STATE_HOME, and the
    // is_directory check below shows that this folder gets created.
    const std::string path = TaskListFilePath();
    ::setenv("REELSMITH_RUNTIME_DIR", home.file("side by side").c_str(), 1);
    // With REELSMITH_RUNTIME_DIR set, the file goes straight into that folder, even when its name
    // holds spaces.
    const std::string beside = TaskListFilePath();
    if (ownRuntime.empty()) {
        ::unsetenv("REELSMITH_RUNTIME_DIR");
    } else {
        ::setenv("REELSMITH_RUNTIME_DIR", ownRuntime.c_str(), 1);
    }
    if (ownState.empty()) {
        ::unsetenv("XDG_STATE_HOME");
    } else {
        ::setenv("XDG_STATE_HOME", ownState.c_str(), 1);
    }
    EXPECT_EQ(path, home.file("reelsmith/tasklist"));
    EXPECT_TRUE(fs::is_directory(home.file("reelsmith")));
    EXPECT_EQ(beside, home.file("side by side/tasklist"));
}

} // namespace

// Rows brought back at the next start: each keeps its own profile copy, check, state and
// folder; a file that has gone shows as Missing and one that can no longer be read as Fail
// with the reason, rather than being dropped.
TEST_F(TaskListFileTest, RestoredRowsKeepTheirCopiesAndShowWhatBecameOfTheirFiles) {
    // This file exists but is empty, so it can be found yet not probed.
    const std::string empty = source("now empty.mp4");
    std::ofstream(empty).flush();
    std::vector<SavedTaskRow> saved(4);
    saved[0] = MakeRow(source("clip.mp4"), false, RowState::Stopped, 3.25);
    saved[0].profile = FAST_PROFILE;
    saved[0].options = {{"b", "96"}};
    saved[0].subfolder = "day one";
    saved[1] = MakeRow(source("gone.mp4"), true, RowState::Ready);
    saved[1].profile = FAST_PROFILE;
    saved[2] = MakeRow(empty, true, RowState::Abort);
    saved[2].profile = FAST_PROFILE;
    saved[3] = MakeRow(source("long.mp4"), true, RowState::Fail);
    // This profile name is no longer among the profiles. The restored row falls back to the
    // profile chosen below, FAST_PROFILE, while keeping its own rate of 1234.
    saved[3].profile = "A profile deleted since";
    saved[3].options = {{"b", "1234"}};
    // Why each row ended as it did in the last run; a row whose file has gone or changed
    // since tells what became of it instead.
    saved[0].reason = "Stopped by the user";
    saved[1].reason = "An old reason";
    saved[2].reason = "Another old reason";
    saved[3].reason = "The converter ended with code 1";

    list.OnProfileChosen(FAST_PROFILE);
    std::vector<ProbedSource> probed;
    for (const SavedTaskRow& row : saved) {
        // Each saved file is probed first. AppendRestored then takes the probes and the saved rows
        // in the same order and returns how many rows it added.
        probed.push_back(list.ProbeSource(row.file, false));
    }
    ASSERT_EQ(list.AppendRestored(probed, saved), 4);
    const struct {
        bool checked;
        RowState state;
        const char* status;
        const char* rate; // the row's own "b"
        const char* reason;
    } expected[] = {
        {false, RowState::Stopped, "Stopped at 00:00:03", "96", "Stopped by the user"},
        {true, RowState::Missing, "Missing", nullptr, ""},
        {true, RowState::Fail, "Fail", nullptr, nullptr}, // the file's problem now
        {true, RowState::Fail, "Fail", "1234", "The converter ended with code 1"},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TaskRow* row = list.Row(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->bChecked, expected[i].checked);
        EXPECT_EQ(row->state, expected[i].state);
        EXPECT_EQ(row->StatusText(), expected[i].status);
        if (expected[i].reason != nullptr) {
            EXPECT_EQ(row->szReason, expected[i].reason);
        }
        EXPECT_EQ(std::string(row->Job()->szSourceFile), saved[i].file);
        ASSERT_NE(row->Profile(), nullptr);
        EXPECT_EQ(row->Profile()->szName, FAST_PROFILE) << "a deleted profile falls back";
        if (expected[i].rate != nullptr) {
            std::string rate;
            for (const COptionEntry* e = row->Profile()->pFirst; e != nullptr; e = e->pNext) {
                rate = e->szKey == "b" ? e->szValue : rate;
            }
            EXPECT_EQ(rate, expected[i].rate);
        }
    }
    EXPECT_EQ(list.Subfolder(0), "day one");
    EXPECT_GT(list.Job(0)->dSrcDuration, 0.0) << "a file still there is probed anew";
    // The new fail reason names the empty file, and the row's reason is that same text, replacing
    // the saved "Another old reason".
    EXPECT_NE(std::string(list.Job(2)->szFailReason).find("now empty.mp4"), std::string::npos)
        << list.Job(2)->szFailReason;
    EXPECT_EQ(list.Row(2)->szReason, list.Job(2)->szFailReason);
    // Each row has a copy of its own, and the list saves back what it restored.
    EXPECT_NE(list.Profile(0), list.Profile(3));
    // A snapshot of the restored list keeps all four rows, the Missing one among them, together
    // with the subfolder and the reasons. A second restart therefore brings back the same list.
    const std::vector<SavedTaskRow> again = SnapshotTaskList(list);
    ASSERT_EQ(again.size(), 4u);
    EXPECT_EQ(again[1].state, RowState::Missing);
    EXPECT_EQ(again[0].subfolder, "day one");
    EXPECT_EQ(again[0].reason, "Stopped by the user");
    EXPECT_EQ(again[3].reason, "The converter ended with code 1");
}
