#pragma once
// The task list: the ordered rows of files to convert, each with its own job and profile
// copy. The display order is the conversion order.

#include "batch/TaskListView.h"
#include "batch/TaskRow.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CTavixMediaCntl;
struct SavedTaskRow;
class CProfilePanel;
struct EncoderSetup;

// What probing one file for a row found: the row's job, or why the file cannot be a row.
struct ProbedSource {
    std::string path;
    std::unique_ptr<ConvertJob> job; // null when rejected
    std::string rejection;           // the message naming the file, when rejected
    std::string subfolder;           // the folder below the output folder for its result
};

constexpr const char* RESTART_MESSAGE = "Encounter a problem,please Restart !!!";
constexpr const char* CAPTION_ERROR = "Error";
constexpr const char* CAPTION_WARNING = "Warning";

class TaskList {
public:
    // The facade probes added files; setup.nEncoderKind tells which encoder it has current;
    // the panel loads each row's profile by the current profile name.
    TaskList(CTavixMediaCntl& facade, EncoderSetup& setup, CProfilePanel& profiles);
    TaskList(const TaskList&) = delete;
    TaskList& operator=(const TaskList&) = delete;

    // The face that shows the list; null shows nothing.
    void SetView(TaskListView* view) { m_pView = view ? view : &m_silentView; }

    // Probes each file (on every core) and appends a row for each accepted one, in the order
    // given; the last row becomes the selected row and the preview closes. Answers the
    // number of rows added.
    int AddFiles(const std::vector<std::string>& paths);
    // Files dropped on the list: as AddFiles, but each accepted file becomes the selected
    // row at once, and the preview stays.
    int AddDroppedFiles(const std::vector<std::string>& paths);
    // The same, each file with the folder below the output folder that receives its result
    // (as many as paths, "" for the output folder itself). stopRequested is asked on this
    // thread before each file is put in; true ends the adding, keeping the rows added.
    int AddFiles(const std::vector<std::string>& paths, const std::vector<std::string>& subfolders,
                 const std::function<bool()>& stopRequested = {});
    int AddDroppedFiles(const std::vector<std::string>& paths,
                        const std::vector<std::string>& subfolders);
    // The steps of adding, for a face that probes on a thread of its own. Before probing:
    // puts back the encoder that describes files (false, after saying so, when it cannot).
    bool PrepareToAdd();
    // Probes one file. Reads the facade only, so it may run on another thread while this
    // list's own thread adds nothing and no batch runs. namesFullPaths: the rejection names
    // the file by its full path rather than its file name.
    ProbedSource ProbeSource(const std::string& path, bool namesFullPaths) const;
    // Appends a row for each accepted probe, in order, each with a copy of the current
    // profile (its job is taken); rejected ones are passed over. Answers the rows added.
    int AppendProbed(std::vector<ProbedSource>& probed);
    // Rows brought back from the last run: saved[i], with what probing its file found now
    // in probed[i]. Each row takes its saved profile copy (on the current profile when its
    // own is gone), check, state and folder. A file that has gone gives a Missing row; one
    // that can no longer be read a Fail row that says why. Answers the rows added.
    int AppendRestored(std::vector<ProbedSource>& probed, const std::vector<SavedTaskRow>& saved);
    // Takes out the selected rows; the row that comes to the first one's place (or the
    // last row) is then the one selected.
    void RemoveSelected();
    void RemoveAll();
    // The selected rows, as one group, one place up or down; nothing at the ends.
    void MoveUp();
    void MoveDown();
    // The selected rows dragged in the list and let go before the row at before (RowCount():
    // after the last row). They go together, in their order, and stay selected.
    void MoveSelectedTo(int before);

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    const TaskRow* Row(int row) const;
    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);
    // Space on the selection: when every selected row is checked they are all unchecked,
    // else they are all checked.
    void ToggleSelectedChecks();
    // A click on row's box, which takes the state checked; when the row is one of several
    // selected rows, every selected row takes it.
    void SetCheckedByBox(int row, bool checked);
    // The header box's action: every row and the box take the given state.
    void SetAllChecked(bool checked);
    // A click on the header box: checks all when it showed unchecked, else unchecks all.
    void ToggleHeaderCheck();
    bool IsHeaderChecked() const { return m_bHeaderChecked; }

    // The row's job record, made on first use (see TaskRow).
    ConvertJob* Job(int row) const;
    // The row's file ("" when out of range), and its length in seconds as probed; neither
    // makes the row's job.
    std::string SourceFile(int row) const;
    double SourceSeconds(int row) const;
    // The row's own profile (made on first use, see TaskRow), and the profile to read only.
    CProfile* Profile(int row) const;
    const CProfile* ReadProfile(int row) const;
    // The row's folder below the output folder ("" when none or out of range).
    std::string Subfolder(int row) const;
    // stoppedAt: the kept length of a Stopped row, in seconds. Converting begins the
    // row's bar; any other state ends it.
    void SetRowState(int row, RowState state, double stoppedAt = 0);
    // The row's state changed `at` seconds on the batch's clock (see RowTiming::Record).
    void RecordRowTime(int row, RowState state, double at);
    // Why the row ended as it did; a new state forgets it.
    void SetRowReason(int row, const std::string& reason);
    void BeginProgress(int row);
    void SetProgress(int row, int percent);
    void EndProgress(int row);

    // Selection notifications of a list that selects one row at a time, and a face's way to
    // select a row (the former selection is left first).
    void OnRowSelected(int row);
    void OnRowDeselected(int row);
    void SelectRow(int row);
    // The row the option editor shows: the one selected, or of several selected the one the
    // user came to last (-1: none).
    int SelectedRow() const { return m_nSelectedRow; }
    // The list's selection as the user made it: rows (any order; those out of range are
    // passed over) and current, the one of them the option editor shows (the first of rows
    // when current is not among them). The row the editor showed before keeps its edits.
    void SetSelection(const std::vector<int>& rows, int current);
    // The selected rows, ascending.
    std::vector<int> SelectedRows() const;

    // The profile chooser's selection changed to name: every selected row gets its own copy
    // of that profile.
    void OnProfileChosen(const std::string& name);

    // True until the first file is added, and again after Remove took the last row.
    bool IsEmptyLook() const { return m_bEmptyLook; }

    // The Target cell for a profile: its SName, or its Format in upper case.
    static std::string TargetText(const CProfile* profile);

private:
    // Puts the rows in order (see RowOrder.h; empty: nothing moves) and tells the face.
    void Reorder(const std::vector<int>& order);
    // The selected rows, or the row the editor shows when no row is marked selected.
    std::vector<int> RowsToActOn() const;
    void SetRowsChecked(const std::vector<int>& rows, bool checked);
    void ClearSelectionMarks();
    // Makes row the one the option editor shows, with its profile in the chooser.
    void ShowRow(int row);
    // Tells the face which rows are selected now.
    void TellSelection();
    bool RestoreFfmpegEncoder();
    // Probes paths on every core and puts each in the list in order: a rejection is told, an
    // accepted file becomes a row with subfolders[i] (when there is one), selected at once
    // when selectEach. Answers the rows added.
    int AddInOrder(const std::vector<std::string>& paths,
                   const std::vector<std::string>& subfolders, bool selectEach,
                   const std::function<bool()>& stopRequested);
    void RecomputeHeaderCheck();
    int m_nCheckedRows = 0;
    bool InRange(int row) const { return row >= 0 && row < RowCount(); }

    CTavixMediaCntl& m_facade;
    EncoderSetup& m_setup;
    CProfilePanel& m_profiles;
    TaskListView m_silentView;
    TaskListView* m_pView = &m_silentView;
    std::vector<std::unique_ptr<TaskRow>> m_rows;
    int m_nSelectedRow = -1;
    bool m_bEmptyLook = true;
    bool m_bHeaderChecked = false;
};
