#pragma once
// The task list kept on disk between starts, so that a closed, crashed or powered-off
// program finds the user's rows again: each row's file, its check, its own profile copy (the
// profile's name and every option's value, edits included) and where it stands. Completed
// rows are not kept: their work is done.
//
//   WriteTaskListFile(TaskListFilePath(), SnapshotTaskList(list));   // after each change
//   if (auto rows = ReadTaskListFile(TaskListFilePath())) { ... }
//
// The text is one line per fact, values escaped so that any file name fits on its line:
//   reelsmith-task-list 1
//   row
//   file /videos/clip one.mp4
//   checked 1
//   profile MP4 - H.264 + AAC (same size)
//   subfolder holiday/day one
//   state Stopped
//   stopped-at 15.5
//   reason the converter ended with an error
//   option b 900
//   end

#include "batch/RowState.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CProfile;
class TaskList;

struct SavedTaskRow {
    std::string file;
    bool checked = true;
    std::string profile;
    // Every option of the row's profile copy, key and value, in the profile's order.
    std::vector<std::pair<std::string, std::string>> options;
    RowState state = RowState::Ready;
    double stoppedAt = 0;
    // The folder below the output folder that receives the row's result ("": none).
    std::string subfolder;
    // Why the row's last conversion did not end converted whole ("": no reason known).
    std::string reason;

    bool operator==(const SavedTaskRow&) const = default;
};

// The file's text for the rows.
std::string FormatTaskListText(const std::vector<SavedTaskRow>& rows);

// The rows of a file's text; nothing when the text is not a task list of this kind. Rows
// left unfinished (no "end") or without a file are passed over; unknown lines are skipped,
// so that a later program's file still reads. A row read as converting (the program ended
// during its conversion) comes back Ready; one read as completed is not brought back.
std::optional<std::vector<SavedTaskRow>> ParseTaskListText(std::string_view text);

// The rows of the list worth keeping: all but the completed ones.
std::vector<SavedTaskRow> SnapshotTaskList(const TaskList& list);

// Gives the profile copy the saved values of the options it has; others are left out.
void ApplySavedOptions(CProfile& profile, const SavedTaskRow& row);

// $XDG_STATE_HOME/reelsmith/tasklist (the folder made as needed), or the folder
// REELSMITH_RUNTIME_DIR names when it is set, as for the other runtime files.
std::string TaskListFilePath();

// Replaces the file in one step, on the disk before it takes the old one's place: a crash or
// a power cut leaves either the old list or the new one. False when it could not be written.
bool WriteTaskListFile(const std::string& path, const std::vector<SavedTaskRow>& rows);

// The file's rows; nothing when it is missing or not a task list.
std::optional<std::vector<SavedTaskRow>> ReadTaskListFile(const std::string& path);
