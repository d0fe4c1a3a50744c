// The task list on the real probe and the shipped profiles: adding, the header box,
// moving, removing, the profile chooser and the encoder restore before probing.

#include "BatchFixture.h"
#include "batch/FormatClock.h"
#include "batch/SourceCheck.h"

#include <algorithm>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using TaskListTest = BatchTest;

// Drives the TaskList of the BatchTest fixture with real source files and the loaded profiles.
// Adding probes each file; a file that cannot be used is refused with a message recorded by the
// fixture's face, and each row that is added gets a profile, a check box and a Ready state. The
// tests then make the calls a window or a terminal would make (selecting, moving, dragging,
// removing, checking, choosing a profile) and read back rows, jobs, profile copies and messages.
// SelectedRowsTest remembers each row's TaskRow pointer after adding, so Order reports positions
// as the original indices, which relies on moves keeping the same row objects.
TEST_F(TaskListTest, AddingProbesEachFileAndRejectsWhatCannotBeDecoded) {
    // notes.txt is not a media file, so only the two videos become rows and exactly one error
    // message is shown.
    add({source("clip.mp4"), source("notes.txt"), source("long.mp4")});
    ASSERT_EQ(list.RowCount(), 2);
    ASSERT_EQ(face.messages.size(), 1u);
    // rfind with a start position of 0 can only match at the beginning, so this checks that the
    // message starts with these words. The explanation that follows is checked in full further
    // down.
    EXPECT_EQ(face.messages[0].text.rfind("The file \"notes.txt\" can not be decoded. ", 0), 0u)
        << face.messages[0].text;
    EXPECT_EQ(face.messages[0].caption, "Error");
    EXPECT_EQ(face.messages[0].icon, MessageIcon::Error);

    const char* names[] = {"clip.mp4", "long.mp4"};
    for (int i = 0; i < 2; ++i) {
        const TaskRow* row = list.Row(i);
        EXPECT_TRUE(row->bChecked);
        EXPECT_EQ(row->szName, names[i]);
        EXPECT_EQ(row->state, RowState::Ready);
        EXPECT_EQ(row->StatusText(), "Ready");
        EXPECT_GT(row->Job()->dSrcDuration, 0.0);
        // The Duration cell is the probed length formatted by FormatDurationCell. The Target cell
        // shows the profile's short name.
        EXPECT_EQ(row->szDuration, FormatDurationCell(row->Job()->dSrcDuration));
        ASSERT_NE(row->Profile(), nullptr);
        EXPECT_EQ(row->Profile()->szName, FAST_PROFILE);
        EXPECT_EQ(row->szTarget, row->Profile()->szSName);
        EXPECT_EQ(std::string(row->Job()->szSourceFile), source(names[i]));
    }
    // Each row has its own profile copy.
    EXPECT_NE(list.Profile(0), list.Profile(1));
    EXPECT_TRUE(list.IsHeaderChecked());
    EXPECT_FALSE(list.IsEmptyLook());
    // The last row added becomes the selected one, and the face received one "close preview" call.
    EXPECT_EQ(list.SelectedRow(), 1);
    EXPECT_EQ(face.count("close preview"), 1);
}

TEST_F(TaskListTest, TheSameFileTwiceGivesTwoRows) {
    add({source("clip.mp4"), source("clip.mp4")});
    ASSERT_EQ(list.RowCount(), 2);
    EXPECT_NE(list.Job(0), list.Job(1));
}

// Each kind of path that is no readable media file gets its own words, naming the file as
// the face asks: by its name in the window, by its full path on a terminal.
TEST_F(TaskListTest, BadSourcesAreNamedForWhatTheyAre) {
    testsupport::TempFolder bad;
    std::ofstream(bad.file("empty.mp4")).close();
    fs::create_directory(bad.file("folder.mp4"));
    // A named pipe, a link to itself and a link to nothing each need their own words, distinct
    // from those for a missing file.
    ASSERT_EQ(::mkfifo(bad.file("pipe.mp4").c_str(), 0600), 0);
    fs::create_symlink(bad.file("loop.mp4"), bad.file("loop.mp4"));
    fs::create_symlink(bad.file("nothing.mp4"), bad.file("dangling.mp4"));
    struct Case {
        std::string path;
        const char* words;
    };
    const Case cases[] = {
        {bad.file("missing.mp4"), "does not exist"},
        {bad.file("folder.mp4"), "is a folder"},
        {bad.file("pipe.mp4"), "is not a regular file"},
        {"/dev/null", "is not a regular file"},
        {bad.file("empty.mp4"), "is empty"},
        {bad.file("loop.mp4"), "is a symbolic link that leads back to itself"},
        {bad.file("dangling.mp4"), "is a symbolic link to a file that does not exist"},
        {source("notes.txt"), "can not be decoded. ffmpeg finds no picture or sound in it that it "
                              "can read: it may be damaged, incomplete or no video at all. Check "
                              "that it plays, or add another copy of it"},
        {"/" + std::string(sizeof(ConvertJob{}.szSourceFile), 'p'),
         "has a path too long to convert; move it to a shorter folder"},
    };
    // Each case runs for both faces: the window names the file by its last part, the terminal by
    // the whole path given.
    for (const bool fullPaths : {false, true}) {
        face.fullPaths = fullPaths;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path);
            face.messages.clear();
            add({c.path});
            const std::string shown = fullPaths ? c.path : fs::path(c.path).filename().string();
            ASSERT_EQ(face.messages.size(), 1u);
            EXPECT_EQ(face.messages[0].text, "The file \"" + shown + "\" " + c.words + ".");
        }
    }
    EXPECT_EQ(list.RowCount(), 0);
}

// Root reads every file, so the check is made with the rights of another user then.
TEST_F(TaskListTest, AFileThisUserMayNotReadIsNamedSo) {
    testsupport::TempFolder bad;
    // The folder is opened to everyone so that the child process below can reach the file. Only
    // the file's own rights deny reading.
    fs::permissions(bad.path(), fs::perms::all);
    const std::string locked = bad.file("locked.mp4");
    fs::copy_file(source("clip.mp4"), locked);
    fs::permissions(locked, fs::perms::none);
    // When the test does not run as root, the list itself is asked, and its message names the file
    // by its name alone.
    if (::geteuid() != 0) {
        add({locked});
        ASSERT_EQ(face.messages.size(), 1u);
        EXPECT_EQ(face.messages[0].text,
                  "The file \"locked.mp4\" cannot be read (permission denied).");
        return;
    }
    // As root: a child that takes the rights of "nobody" answers what it finds.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is dropped before the user, because a process that has already left root can
        // no longer change its group. Exit status 100 marks that either step was refused.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(100);
        }
        ::_exit(static_cast<int>(CheckSource(locked)));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 100) {
        GTEST_SKIP() << "running as root without the right to take another user's rights";
    }
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(SourceProblem::Unreadable));
    // Here the message is built directly, and it shows the full path, unlike the window text
    // above.
    EXPECT_EQ(RejectedSourceMessage(locked, SourceProblem::Unreadable),
              "The file \"" + locked + "\" cannot be read (permission denied).");
}

TEST_F(TaskListTest, TargetShowsFormatInCapitalsWhenTheProfileHasNoShortName) {
    CProfile profile;
    profile.szFormat = "webm";
    // Without a short name, the Target text is the format in capitals. A short name is shown as
    // written, and no profile shows nothing.
    EXPECT_EQ(TaskList::TargetText(&profile), "WEBM");
    profile.szSName = "WebM VP9";
    EXPECT_EQ(TaskList::TargetText(&profile), "WebM VP9");
    EXPECT_EQ(TaskList::TargetText(nullptr), "");
}

TEST_F(TaskListTest, HeaderBoxFollowsTheRowsChecks) {
    add({source("clip.mp4"), source("clip.mp4"), source("clip.mp4")});
    ASSERT_TRUE(list.IsHeaderChecked());
    // Unchecking any one row clears the header box, and checking it again sets it, so the box
    // shows whether every row is checked.
    list.SetChecked(1, false);
    EXPECT_FALSE(list.IsHeaderChecked());
    list.SetChecked(1, true);
    EXPECT_TRUE(list.IsHeaderChecked());

    list.ToggleHeaderCheck(); // showed checked: everything unchecked
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(list.IsChecked(i));
    }
    EXPECT_FALSE(list.IsHeaderChecked());
    list.ToggleHeaderCheck();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(list.IsChecked(i));
    }
    EXPECT_TRUE(list.IsHeaderChecked());

    // Removing does not recompute the box.
    list.SetChecked(2, false);
    list.SelectRow(2);
    // Row 2, the only unchecked row, is removed. Every row left is checked, yet the box stays as
    // it was.
    list.RemoveSelected();
    EXPECT_FALSE(list.IsHeaderChecked());
}

TEST_F(TaskListTest, MovingAtTheEndsDoesNothingAndMovingKeepsTheRow) {
    add({source("clip.mp4"), source("long.mp4"), source("clip.mp4")});
    // The job pointers serve as the rows' identities, so the order can be read after each move.
    const ConvertJob* jobs[] = {list.Job(0), list.Job(1), list.Job(2)};
    list.SetChecked(0, false);

    struct Case {
        const char* name;
        int selected;
        bool up;
        int expectedSelected;
        int expectedOrder[3]; // indices into jobs
    };
    const Case cases[] = {
        {"up on the first row", 0, true, 0, {0, 1, 2}},
        {"down on the last row", 2, false, 2, {0, 1, 2}},
        {"down on the first row", 0, false, 1, {1, 0, 2}},
        {"up on the last row", 2, true, 1, {1, 2, 0}},
    };
    // The cases run on one list in order. The first two change nothing. "down on the first row"
    // gives {1, 0, 2}. Then the last row, job 2, rises past job 0, giving {1, 2, 0} with row 1
    // selected.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list.SelectRow(c.selected);
        if (c.up) {
            list.MoveUp();
        } else {
            list.MoveDown();
        }
        EXPECT_EQ(list.SelectedRow(), c.expectedSelected);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(list.Job(i), jobs[c.expectedOrder[i]]) << "row " << i;
        }
    }
    // The unchecked row moved along with its check state.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.IsChecked(i), list.Job(i) != jobs[0]);
    }
}

TEST_F(TaskListTest, MovingDropsTheBarButKeepsTheStatusText) {
    add({source("clip.mp4"), source("clip.mp4")});
    list.SetRowState(1, RowState::Fail);
    // BeginProgress and SetProgress put a bar on row 1 at 40. After the move the bar is gone, yet
    // the Fail state stays with the row.
    list.BeginProgress(1);
    list.SetProgress(1, 40);
    list.SelectRow(1);
    list.MoveUp();
    EXPECT_FALSE(list.Row(0)->progress.bShown);
    EXPECT_EQ(list.Row(0)->state, RowState::Fail);
}

TEST_F(TaskListTest, RemoveTakesTheSelectedRowAndTheLastBringsBackTheEmptyLook) {
    add({source("clip.mp4"), source("long.mp4")});
    // Deselecting first leaves nothing selected, so RemoveSelected must do nothing.
    list.OnRowDeselected(list.SelectedRow());
    list.RemoveSelected(); // nothing selected: nothing happens
    EXPECT_EQ(list.RowCount(), 2);

    list.SelectRow(1);
    list.RemoveSelected();
    ASSERT_EQ(list.RowCount(), 1);
    EXPECT_EQ(list.SelectedRow(), 0); // the selection stepped back to the row before
    EXPECT_EQ(list.Row(0)->szName, "clip.mp4");

    list.RemoveSelected();
    EXPECT_EQ(list.RowCount(), 0);
    // Removing the last row leaves no selection (-1) and brings back the empty look.
    EXPECT_EQ(list.SelectedRow(), -1);
    EXPECT_TRUE(list.IsEmptyLook());

    add({source("clip.mp4")});
    EXPECT_FALSE(list.IsEmptyLook());
    list.RemoveAll();
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_EQ(list.SelectedRow(), -1);
    EXPECT_FALSE(list.IsEmptyLook()); // Remove All keeps the columns
}

TEST_F(TaskListTest, RowsOutsideTheListAreLeftAlone) {
    add({source("clip.mp4")});
    // -1, the row count itself and a far index all lie outside a one-row list. Each call must
    // ignore them, and each getter must give null or false.
    for (const int row : {-1, 1, 99}) {
        list.SetRowState(row, RowState::Fail);
        list.SetChecked(row, false);
        list.BeginProgress(row);
        list.SetProgress(row, 50);
        list.EndProgress(row);
        list.OnRowSelected(row);
        EXPECT_EQ(list.Job(row), nullptr);
        EXPECT_EQ(list.Profile(row), nullptr);
        EXPECT_FALSE(list.IsChecked(row));
    }
    EXPECT_EQ(list.Row(0)->state, RowState::Ready);
    EXPECT_TRUE(list.IsChecked(0));
    EXPECT_EQ(list.SelectedRow(), 0);
}

TEST_F(TaskListTest, ARowKeepsWhatItShowsAndMakesItsJobWhenAsked) {
    // The last row becomes the selected one, which gives it its own profile at once.
    add({source("clip.mp4"), source("long.mp4"), source("clip.mp4")});
    ASSERT_EQ(list.RowCount(), 3);
    const TaskRow* row = list.Row(0);
    EXPECT_EQ(list.SourceFile(0), source("clip.mp4"));
    EXPECT_GT(list.SourceSeconds(0), 0.0);
    EXPECT_EQ(list.SourceSeconds(0), row->Facts().dSrcDuration);
    EXPECT_FALSE(row->HasJob()) << "adding and reading the row make no job";
    // Rows added together read one loaded profile until a row's own copy is asked for; a
    // change to that copy is the row's alone.
    ASSERT_NE(list.ReadProfile(0), nullptr);
    EXPECT_EQ(list.ReadProfile(0), list.ReadProfile(1));
    // Profile(0) then makes row 0's own copy. ReadProfile returns that copy from then on, while
    // row 1 still reads the shared profile.
    CProfile* own = list.Profile(0);
    EXPECT_EQ(list.ReadProfile(0), own);
    EXPECT_NE(list.ReadProfile(1), own);
    ASSERT_FALSE(own->entries.empty());
    const std::string kept = list.ReadProfile(1)->entries.front().szValue;
    own->entries.front().szValue = "changed for row 0";
    EXPECT_EQ(list.ReadProfile(1)->entries.front().szValue, kept);
    EXPECT_EQ(list.ReadProfile(1)->szName, own->szName);

    // The first call to Job(0) makes the job from the row's source and its own profile copy, with
    // no target file yet.
    ConvertJob* job = list.Job(0);
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(row->HasJob());
    EXPECT_EQ(list.Job(0), job) << "made once, then kept";
    EXPECT_EQ(std::string(job->szSourceFile), source("clip.mp4"));
    EXPECT_EQ(job->szTargetFile[0], '\0');
    EXPECT_EQ(job->pProfile, list.Profile(0));
    // The job carries what a probe of the file finds, as a job made when adding did.
    const ProbedSource probed = list.ProbeSource(source("clip.mp4"), false);
    ASSERT_NE(probed.job, nullptr);
    // The lazily made job must hold the same facts as a job made by a fresh probe of the same
    // file.
    EXPECT_TRUE(SourceFacts::Of(*job) == SourceFacts::Of(*probed.job));
    EXPECT_GT(job->nSrcWidth, 0);
    EXPECT_EQ(job->bHasAudio, 1);

    // A profile chosen after the job was made is the job's profile too.
    list.SelectRow(0);
    // With row 0 selected, choosing AVI_PROFILE replaces its copy, and the job already made points
    // at the new copy. Row 1 still has no job.
    list.OnProfileChosen(AVI_PROFILE);
    EXPECT_EQ(job->pProfile, list.Profile(0));
    EXPECT_EQ(job->pProfile->szName, AVI_PROFILE);
    EXPECT_FALSE(list.Row(1)->HasJob());
}

TEST_F(TaskListTest, ChoosingAProfileChangesTheSelectedRowOnly) {
    add({source("clip.mp4"), source("clip.mp4")});
    // Row 1, the last added, is selected, so only it takes the chosen profile and a new Target
    // text.
    ASSERT_EQ(list.SelectedRow(), 1);
    const std::string before = list.Row(0)->szTarget;

    list.OnProfileChosen(AVI_PROFILE);
    EXPECT_EQ(list.Profile(1)->szName, AVI_PROFILE);
    EXPECT_EQ(list.Row(1)->szTarget, TaskList::TargetText(list.Profile(1)));
    EXPECT_NE(list.Row(1)->szTarget, before);
    EXPECT_EQ(list.Profile(0)->szName, FAST_PROFILE);
    EXPECT_EQ(list.Job(1)->pProfile, list.Profile(1));

    // With no row selected only the profile for the next files changes.
    list.OnRowDeselected(1);
    list.OnProfileChosen(SLOW_PROFILE);
    EXPECT_EQ(list.Profile(0)->szName, FAST_PROFILE);
    EXPECT_EQ(list.Profile(1)->szName, AVI_PROFILE);
    // The current profile name changes even with no row selected, and the next file added, row 2,
    // starts from it.
    EXPECT_EQ(profiles.CurrentProfileName(), SLOW_PROFILE);
    list.AddFiles({source("clip.mp4")});
    EXPECT_EQ(list.Profile(2)->szName, SLOW_PROFILE);

    // Selecting a row makes its profile the current one.
    list.SelectRow(1);
    EXPECT_EQ(profiles.CurrentProfileName(), AVI_PROFILE);
}

TEST_F(TaskListTest, AddingSwitchesBackToTheFfmpegEncoderFirst) {
    // The facade set up for RealMedia, as a batch may leave it.
    setup.nEncoderKind = ENCODER_KIND_REALMEDIA;
    // If bSwitchEncoder returns anything but 1, the facade was not set up for RealMedia, so there
    // is nothing to switch back from and the test is skipped.
    if (facade.bSwitchEncoder(&setup) != 1) {
        GTEST_SKIP() << "the RealMedia encoder cannot be set up here";
    }
    add({source("clip.mp4")});
    // Adding switched both the setup record and the facade back to ffmpeg.
    EXPECT_EQ(setup.nEncoderKind, ENCODER_KIND_FFMPEG);
    EXPECT_EQ(facade.CurrentKind(), ENCODER_KIND_FFMPEG);
    ASSERT_EQ(list.RowCount(), 1);
    EXPECT_GT(list.Job(0)->dSrcDuration, 0.0); // the ffmpeg probe described it
}

TEST_F(TaskListTest, AFailedSwitchBackAddsNothing) {
    // The record says RealMedia, but the facade has nothing set aside to restore.
    setup.nEncoderKind = ENCODER_KIND_REALMEDIA;
    add({source("clip.mp4")});
    EXPECT_EQ(list.RowCount(), 0);
    ASSERT_EQ(face.messages.size(), 1u);
    EXPECT_EQ(face.messages[0].text, "Encounter a problem,please Restart !!!");
    EXPECT_EQ(face.messages[0].caption, "Error");
}

} // namespace

namespace {

// Several selected rows at once: removed, checked and unchecked, given a profile, moved
// one place or dragged, each row keeping its own check, state and profile copy.
class SelectedRowsTest : public BatchTest {
protected:
    // Five rows alternating clip.mp4 and long.mp4 are added; the last one ends up selected.
    void SetUp() override {
        BatchTest::SetUp();
        add({source("clip.mp4"), source("long.mp4"), source("clip.mp4"), source("long.mp4"),
             source("clip.mp4")});
        ASSERT_EQ(list.RowCount(), 5);
        for (int i = 0; i < list.RowCount(); ++i) {
            // The TaskRow pointers taken here identify each row by the place it was added at,
            // which Order relies on.
            rows.push_back(list.Row(i));
        }
    }
    // The rows now, as indices of where they stood when added.
    std::vector<int> Order() const {
        std::vector<int> order;
        for (int i = 0; i < list.RowCount(); ++i) {
            order.push_back(
                static_cast<int>(std::find(rows.begin(), rows.end(), list.Row(i)) - rows.begin()));
        }
        return order;
    }
    std::vector<int> Checks() const {
        std::vector<int> checks;
        for (int i = 0; i < list.RowCount(); ++i) {
            checks.push_back(list.IsChecked(i) ? 1 : 0);
        }
        return checks;
    }
    void SetChecks(const std::vector<int>& checks) {
        for (int i = 0; i < static_cast<int>(checks.size()); ++i) {
            list.SetChecked(i, checks[static_cast<std::size_t>(i)] != 0);
        }
    }

    std::vector<const TaskRow*> rows;
};

TEST_F(SelectedRowsTest, TheSelectionIsTheUsersAndTheEditorShowsTheRowCameToLast) {
    const struct {
        const char* name;
        std::vector<int> rows;
        int current;
        std::vector<int> selected;
        int shown;
    } cases[] = {
        {"several with the last one clicked", {0, 3, 1}, 3, {0, 1, 3}, 3},
        {"the current row not among them", {2, 4}, 0, {2, 4}, 2},
        {"rows out of the list passed over", {-1, 4, 9}, 9, {4}, 4},
        {"nothing", {}, -1, {}, -1},
        {"one row", {1}, 1, {1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetSelection takes the rows in any order, plus the row clicked last. With {2, 4} and
        // current 0, the current row is outside the selection and gives way to row 2. With {-1, 4,
        // 9}, -1 and 9 are dropped, leaving {4}.
        list.SetSelection(c.rows, c.current);
        EXPECT_EQ(list.SelectedRows(), c.selected);
        EXPECT_EQ(list.SelectedRow(), c.shown);
        if (c.shown >= 0) {
            EXPECT_EQ(profiles.CurrentProfileName(), list.Profile(c.shown)->szName);
        }
    }
}

TEST_F(SelectedRowsTest, RemoveTakesEverySelectedRow) {
    // Row 1 is an unchecked row among those removed, for the header check at the end.
    list.SetChecked(1, false);
    const struct {
        const char* name;
        std::vector<int> selected;
        std::vector<int> left;
        int selectedAfter;
    } cases[] = {
        // Two runs: the row that came to the first one's place is selected then.
        {"rows apart", {1, 2, 4}, {0, 3}, 1},
        {"the last rows", {0, 1}, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> before = Order();
        // The cases run on one list. Removing {1, 2, 4} of five leaves old rows 0 and 3, with
        // index 1 selected. Removing {0, 1} then empties the list.
        list.SetSelection(c.selected, c.selected.front());
        list.RemoveSelected();
        std::vector<int> expected;
        for (const int i : c.left) {
            // The kept indices are mapped through the order before the removal, giving the rows'
            // original places.
            expected.push_back(before[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(Order(), expected);
        EXPECT_EQ(list.SelectedRow(), c.selectedAfter);
        EXPECT_EQ(list.SelectedRows(),
                  c.selectedAfter < 0 ? std::vector<int>{} : std::vector<int>{c.selectedAfter});
    }
    EXPECT_TRUE(list.IsEmptyLook());
    // The count of checked rows followed: a row added now is the only one and checked.
    add({source("clip.mp4")});
    EXPECT_TRUE(list.IsHeaderChecked());
}

TEST_F(SelectedRowsTest, SpaceAndABoxCheckTheSelectedRowsTogether) {
    const struct {
        const char* name;
        std::vector<int> before;
        std::vector<int> selected;
        int box;         // the row whose box is clicked; -1: Space
        bool boxChecked; // what the click makes of that box
        std::vector<int> after;
        bool header;
    } cases[] = {
        {"Space on one row", {1, 1, 1, 1, 1}, {0}, -1, false, {0, 1, 1, 1, 1}, false},
        {"Space on mixed rows checks them",
         {1, 0, 1, 0, 1},
         {0, 1, 3},
         -1,
         false,
         {1, 1, 1, 1, 1},
         true},
        {"Space on checked rows unchecks them",
         {1, 0, 1, 0, 1},
         {0, 2},
         -1,
         false,
         {0, 0, 0, 0, 1},
         false},
        {"a box among the selected rows",
         {1, 1, 1, 1, 1},
         {1, 2, 4},
         2,
         false,
         {1, 0, 0, 1, 0},
         false},
        {"a box outside the selection", {1, 1, 1, 1, 1}, {1, 2}, 3, false, {1, 1, 1, 0, 1}, false},
        {"a box of the one selected row", {0, 0, 0, 0, 0}, {3}, 3, true, {0, 0, 0, 1, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetChecks(c.before);
        list.SetSelection(c.selected, c.selected.front());
        if (c.box < 0) {
            // Space checks every selected row when any of them is unchecked, and unchecks them all
            // when all are checked. For example, {1, 0, 1, 0, 1} with {0, 1, 3} selected becomes
            // all checked, and the header box with it.
            list.ToggleSelectedChecks();
        } else {
            // A click on a selected row's box gives that state to every selected row. A click on a
            // box outside the selection changes that box only.
            list.SetCheckedByBox(c.box, c.boxChecked);
        }
        EXPECT_EQ(Checks(), c.after);
        EXPECT_EQ(list.IsHeaderChecked(), c.header);
        EXPECT_EQ(list.SelectedRows(), c.selected) << "the selection stays";
    }
}

TEST_F(SelectedRowsTest, EachSelectedRowGetsACopyOfTheChosenProfile) {
    // Row 2's job is made before the profile changes, to show that it follows the new copy.
    ConvertJob* job = list.Job(2);
    list.SetSelection({0, 2, 3}, 2);
    list.OnProfileChosen(AVI_PROFILE);
    // Every selected row gets AVI_PROFILE and the matching Target text, not only the current row
    // 2.
    for (const int i : {0, 2, 3}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.ReadProfile(i)->szName, AVI_PROFILE);
        EXPECT_EQ(list.Row(i)->szTarget, TaskList::TargetText(list.ReadProfile(i)));
    }
    for (const int i : {1, 4}) {
        EXPECT_EQ(list.ReadProfile(i)->szName, FAST_PROFILE) << i;
    }
    EXPECT_EQ(job->pProfile, list.Profile(2)) << "a job made before follows its row's copy";
    EXPECT_EQ(profiles.CurrentProfileName(), AVI_PROFILE);
    // Copies, not one profile shared: an edit to one is that row's alone.
    ASSERT_NE(list.Profile(0), list.Profile(3));
    ASSERT_FALSE(list.Profile(0)->entries.empty());
    const std::string kept = list.Profile(3)->entries.front().szValue;
    list.Profile(0)->entries.front().szValue = "row 0 only";
    EXPECT_EQ(list.Profile(3)->entries.front().szValue, kept);
}

TEST_F(SelectedRowsTest, MovedRowsGoAsOneGroupWithEverythingTheyHold) {
    // Row 1 is unchecked and row 3 has failed with a reason, and both get AVI_PROFILE copies:
    // everything a move must carry along.
    list.SetChecked(1, false);
    list.SetRowState(3, RowState::Fail);
    list.SetRowReason(3, "why row 3 failed");
    list.SetSelection({1, 3}, 3);
    list.OnProfileChosen(AVI_PROFILE);
    const CProfile* profileOf1 = list.Profile(1);
    const CProfile* profileOf3 = list.Profile(3);
    const struct {
        const char* name;
        std::function<void()> move;
        std::vector<int> order;
        std::vector<int> selected; // where the rows 1 and 3 stand afterwards
    } cases[] = {
        {"Ctrl+Up", [&] { list.MoveUp(); }, {1, 0, 3, 2, 4}, {0, 2}},
        {"Ctrl+Up at the top", [&] { list.MoveUp(); }, {1, 0, 3, 2, 4}, {0, 2}},
        {"Ctrl+Down", [&] { list.MoveDown(); }, {0, 1, 2, 3, 4}, {1, 3}},
        {"Ctrl+Down again", [&] { list.MoveDown(); }, {0, 2, 1, 4, 3}, {2, 4}},
        {"Ctrl+Down at the foot", [&] { list.MoveDown(); }, {0, 2, 1, 4, 3}, {2, 4}},
        {"dragged to the top", [&] { list.MoveSelectedTo(0); }, {1, 3, 0, 2, 4}, {0, 1}},
        {"dragged to the end", [&] { list.MoveSelectedTo(5); }, {0, 2, 4, 1, 3}, {3, 4}},
        {"dragged onto itself", [&] { list.MoveSelectedTo(4); }, {0, 2, 4, 1, 3}, {3, 4}},
        {"dragged between others", [&] { list.MoveSelectedTo(1); }, {0, 1, 3, 2, 4}, {1, 2}},
    };
    // The cases run on one list in order. At {0, 2} after Ctrl+Up, the group cannot rise further.
    // Dragged before index 4, the rows at 3 and 4 stay. Dropped before 1 in {0, 2, 4, 1, 3}, they
    // give {0, 1, 3, 2, 4}.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.move();
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(list.SelectedRows(), c.selected);
        const int at1 = c.selected[0];
        const int at3 = c.selected[1];
        EXPECT_EQ(list.SelectedRow(), at3) << "the editor stays on the same row";
        EXPECT_FALSE(list.IsChecked(at1));
        EXPECT_EQ(list.Row(at3)->state, RowState::Fail);
        EXPECT_EQ(list.Row(at3)->szReason, "why row 3 failed");
        // The same profile pointers come back, so a move carries each row's copy along rather than
        // making a new one.
        EXPECT_EQ(list.ReadProfile(at1), profileOf1);
        EXPECT_EQ(list.ReadProfile(at3), profileOf3);
    }
}

// A face that selects one row at a time (SelectRow, as the terminal does) acts on that row.
TEST_F(SelectedRowsTest, ARowSelectedAloneIsActedOnAsBefore) {
    list.SelectRow(2);
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{2});
    // MoveDown on the lone row 2 gives {0, 1, 3, 2, 4}. Space then unchecks only that row, now at
    // 3. Removing it leaves the row that follows, old row 4, selected in its place.
    list.MoveDown();
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 3, 2, 4}));
    EXPECT_EQ(list.SelectedRow(), 3);
    list.ToggleSelectedChecks();
    EXPECT_EQ(Checks(), (std::vector<int>{1, 1, 1, 0, 1}));
    list.RemoveSelected();
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(list.SelectedRow(), 3);
}

} // namespace
