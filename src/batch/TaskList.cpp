/*
 * Keeps the batch's rows as owned TaskRow objects in m_rows, each with its source facts, its
 * profile, its check box, its selection mark, its state and its progress bar, and tells the view
 * through m_pView after each change. Adding runs RestoreFfmpegEncoder first, probes each path
 * through a ProbePool with ProbeSource, and turns accepted files into rows in batches with
 * AppendProbed; a saved list comes back through AppendRestored. m_nCheckedRows is kept in step
 * with the check boxes so that m_bHeaderChecked can be settled without walking the rows.
 * m_nSelectedRow is the row shown in the profile editor, and its edits are stored back through
 * OnRowDeselected before another row is shown.
 */
#include "batch/TaskList.h"

#include "COMMON/CTavixMediaCntl.h"
#include "COMMON/EncoderSetup.h"
#include "batch/ChooserSearch.h"
#include "batch/FormatClock.h"
#include "batch/ProbePool.h"
#include "batch/RowOrder.h"
#include "batch/SourceCheck.h"
#include "batch/TaskListFile.h"
#include "profiles/CProfilePanel.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

// The rejection told when the facade answers -1 for a file it was asked to describe.
constexpr const char* BROKEN_FILE_MESSAGE =
    "The media info can not be get, the file may have been destroyed.";

// A path that ends in a separator gives an empty name here, as std::filesystem does.
std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Copies text into a job's field, cut to fit with its ending zero.
template <std::size_t N> void CopyText(char (&field)[N], const std::string& text) {
    // N - 1 leaves room for the zero: with a field of 4 bytes, "abcdef" is stored as "abc" and its
    // ending zero.
    const std::size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// Whether the saved options give any option of profile another value.
bool DiffersFromSaved(const CProfile& profile, const SavedTaskRow& saved) {
    // Every saved key is looked for under every option, and any single mismatch answers true.
    // Saved keys that the profile lacks are passed over, and an empty saved list answers false.
    for (const COptionEntry* e = profile.pFirst; e != nullptr; e = e->pNext) {
        for (const auto& [key, value] : saved.options) {
            if (key == e->szKey && value != e->szValue) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// Only references are held, so the facade, the encoder setup and the profile panel must outlive
// the list.
TaskList::TaskList(CTavixMediaCntl& facade, EncoderSetup& setup, CProfilePanel& profiles)
    : m_facade(facade), m_setup(setup), m_profiles(profiles) {}

// A profile's short name wins. Without one, the format is shown in upper case, so "mp4" becomes
// "MP4". No profile gives an empty Target cell.
std::string TaskList::TargetText(const CProfile* profile) {
    if (profile == nullptr) {
        return {};
    }
    if (!profile->szSName.empty()) {
        return profile->szSName;
    }
    std::string format = profile->szFormat;
    std::transform(format.begin(), format.end(), format.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return format;
}

bool TaskList::RestoreFfmpegEncoder() {
    // Only the ffmpeg encoder describes files; the RealMedia one answers 1 and says nothing.
    if (m_setup.nEncoderKind != ENCODER_KIND_REALMEDIA) {
        return true;
    }
    // Any answer other than 1 leaves the encoder as it was; the user is asked to restart and
    // nothing is added.
    if (m_facade.bRestoreEncoder() != 1) {
        m_pView->ShowMessage(RESTART_MESSAGE, CAPTION_ERROR, MessageIcon::Error);
        return false;
    }
    // Recorded, so that the next add passes the check above at once.
    m_setup.nEncoderKind = ENCODER_KIND_FFMPEG;
    return true;
}

bool TaskList::PrepareToAdd() {
    return RestoreFfmpegEncoder();
}

// The checks run from cheapest to dearest: length, then CheckSource, then the facade. Each failing
// check fills only `rejection` and leaves `job` empty, which is how callers tell a rejection from
// a success.
ProbedSource TaskList::ProbeSource(const std::string& path, bool namesFullPaths) const {
    ProbedSource probed;
    probed.path = path;
    const std::string shownName = namesFullPaths ? path : FileNameOf(path);
    auto job = std::make_unique<ConvertJob>();
    // A path that does not fit the job's field would name another file once cut.
    if (path.size() >= sizeof(job->szSourceFile)) {
        probed.rejection = RejectedSourceMessage(shownName, SourceProblem::TooLong);
        return probed;
    }
    // What is no readable file with content is named as such, and never opened.
    if (const SourceProblem problem = CheckSource(path); problem != SourceProblem::None) {
        probed.rejection = RejectedSourceMessage(shownName, problem);
        return probed;
    }
    // The size check above guarantees room for the path and its zero, so copying size() + 1 bytes
    // stays inside the field.
    std::memcpy(job->szSourceFile, path.c_str(), path.size() + 1);

    const std::int32_t answer = m_facade.bGetMediaFileContent(path.c_str(), job.get());
    // An answer of 0 with no duration is rejected with the generic message; 0 with a duration, or
    // any answer other than -1, is accepted.
    if (answer == 0 && job->dSrcDuration == 0.0) {
        probed.rejection = RejectedSourceMessage(shownName, SourceProblem::None);
        return probed;
    }
    if (answer == -1) {
        probed.rejection = BROKEN_FILE_MESSAGE;
        return probed;
    }
    probed.job = std::move(job);
    return probed;
}

// Entries with no job were rejected and are passed over, so a batch that is all rejections adds no
// rows and loads no profile. Every added row starts checked and Ready, and the view hears of the
// batch only when at least one row was added.
int TaskList::AppendProbed(std::vector<ProbedSource>& probed) {
    const int first = RowCount();
    // One load of the current profile; each row gets a copy of its own (see TaskRow).
    auto loaded = std::make_shared<CProfile>();
    bool isLoaded = false;
    for (ProbedSource& source : probed) {
        if (source.job == nullptr) {
            continue;
        }
        // Loaded lazily, on the first accepted entry, so the load happens only when some entry is
        // accepted.
        if (!isLoaded) {
            // A failed load leaves an empty profile; the row then shows an empty Target.
            m_profiles.bLoadProfile(m_profiles.CurrentProfileName(), loaded.get());
            isLoaded = true;
        }
        // The row keeps what the probe found; the probe's job record goes.
        auto row = std::make_unique<TaskRow>(source.path, SourceFacts::Of(*source.job), loaded);
        // The job record is freed here, once SourceFacts has been taken from it.
        source.job.reset();
        row->bChecked = true;
        row->szName = FileNameOf(source.path);
        row->szDuration = FormatDurationCell(row->Facts().dSrcDuration);
        row->szTarget = TargetText(row->ReadProfile());
        row->state = RowState::Ready;
        row->szSubfolder = source.subfolder;
        m_rows.push_back(std::move(row));
        ++m_nCheckedRows;
    }
    const int added = RowCount() - first;
    if (added > 0) {
        m_bEmptyLook = false;
        RecomputeHeaderCheck();
        m_pView->RowsAppended(first, added);
        m_pView->ListChanged();
    }
    return added;
}

// Pairs probed[i] with saved[i] as far as the shorter list reaches. Any extra entries in the
// longer list are left out.
int TaskList::AppendRestored(std::vector<ProbedSource>& probed,
                             const std::vector<SavedTaskRow>& saved) {
    const int first = RowCount();
    // One load per profile name; the rows that name it share it until they need their own.
    std::map<std::string, std::shared_ptr<const CProfile>> loaded;
    // Cached under the saved name. A name that the panel no longer lists loads the current
    // profile, and later rows with that name reuse the same load.
    const auto profileNamed = [this, &loaded](const std::string& name) {
        auto found = loaded.find(name);
        if (found == loaded.end()) {
            auto profile = std::make_shared<CProfile>();
            const bool listed = m_profiles.NameTable().count(name) != 0;
            m_profiles.bLoadProfile(listed ? name : m_profiles.CurrentProfileName(), profile.get());
            found = loaded.emplace(name, std::move(profile)).first;
        }
        return found->second;
    };
    const std::size_t count = std::min(probed.size(), saved.size());
    for (std::size_t i = 0; i < count; ++i) {
        const SavedTaskRow& kept = saved[i];
        const std::unique_ptr<ConvertJob> job = std::move(probed[i].job);
        // sizeof does not evaluate its operand, so the null job is not read. A path that could not
        // fit the field is dropped rather than shown cut.
        if (job == nullptr && kept.file.size() >= sizeof job->szSourceFile) {
            continue; // cut to fit, the path would name another file
        }
        auto row = std::make_unique<TaskRow>(kept.file,
                                             job != nullptr ? SourceFacts::Of(*job) : SourceFacts{},
                                             profileNamed(kept.profile));
        RowState state = kept.state;
        if (job == nullptr) {
            // The row stays, so that the user sees what became of it.
            std::error_code ec;
            // symlink_status makes a dangling link count as present, so such a row becomes Fail
            // with the probe's reason rather than Missing.
            if (std::filesystem::exists(std::filesystem::symlink_status(kept.file, ec))) {
                state = RowState::Fail;
                CopyText(row->Job()->szFailReason, probed[i].rejection);
                row->szReason = probed[i].rejection;
            } else {
                state = RowState::Missing;
            }
        }
        // A row whose saved options are those of its profile keeps sharing it.
        if (DiffersFromSaved(*row->ReadProfile(), kept)) {
            ApplySavedOptions(*row->Profile(), kept);
        }
        row->bChecked = kept.checked;
        row->szName = FileNameOf(kept.file);
        row->szDuration = FormatDurationCell(row->Facts().dSrcDuration);
        row->szTarget = TargetText(row->ReadProfile());
        row->state = state;
        // A stopping point has meaning only for a Stopped row, so every other state gets 0.
        row->dStoppedAt = state == RowState::Stopped ? kept.stoppedAt : 0;
        row->szSubfolder = kept.subfolder;
        // Why the last run's conversion ended as it did, as long as the row still stands as
        // that run left it.
        if (state == kept.state && row->szReason.empty()) {
            row->szReason = kept.reason;
        }
        m_nCheckedRows += row->bChecked ? 1 : 0;
        m_rows.push_back(std::move(row));
    }
    const int added = RowCount() - first;
    if (added > 0) {
        m_bEmptyLook = false;
        RecomputeHeaderCheck();
        m_pView->RowsAppended(first, added);
    }
    return added;
}

int TaskList::AddFiles(const std::vector<std::string>& paths) {
    return AddFiles(paths, {});
}

int TaskList::AddDroppedFiles(const std::vector<std::string>& paths) {
    return AddDroppedFiles(paths, {});
}

// Probed entries arrive in path order, and the callback answers false to stop the pool. Example:
// 300 accepted files with no rejection become rows as 256 at once, then 44 at the end. A rejection
// first appends the rows waiting before it, so rows and messages keep the order of the paths.
int TaskList::AddInOrder(const std::vector<std::string>& paths,
                         const std::vector<std::string>& subfolders, bool selectEach,
                         const std::function<bool()>& stopRequested) {
    const bool namesFullPaths = m_pView->NamesFullPaths();
    const ProbePool pool([this, namesFullPaths](const std::string& path) {
        return ProbeSource(path, namesFullPaths);
    });
    int added = 0;
    // Accepted files wait here and become rows together (one profile load for many), until
    // a rejection is told, a dropped file is to be selected, or enough have come.
    constexpr std::size_t kRowsAtOnce = 256;
    std::vector<ProbedSource> waiting;
    const auto appendWaiting = [&] {
        if (!waiting.empty()) {
            added += AppendProbed(waiting);
            waiting.clear();
        }
    };
    pool.ProbeAll(paths, [&](std::size_t i, ProbedSource& probed) {
        if (stopRequested && stopRequested()) {
            return false;
        }
        if (probed.job == nullptr) {
            appendWaiting();
            m_pView->ShowMessage(probed.rejection, CAPTION_ERROR, MessageIcon::Error);
            return true;
        }
        // The subfolder list runs parallel to paths; when it is shorter, the rest keep an empty
        // subfolder.
        if (i < subfolders.size()) {
            probed.subfolder = subfolders[i];
        }
        waiting.push_back(std::move(probed));
        if (selectEach || waiting.size() >= kRowsAtOnce) {
            appendWaiting();
        }
        // A dropped file is appended on its own above, so the last row is the one just accepted.
        if (selectEach) {
            SelectRow(RowCount() - 1);
        }
        return true;
    });
    appendWaiting();
    return added;
}

int TaskList::AddFiles(const std::vector<std::string>& paths,
                       const std::vector<std::string>& subfolders,
                       const std::function<bool()>& stopRequested) {
    // The encoder check comes before any probe, because only the ffmpeg encoder describes files.
    if (!RestoreFfmpegEncoder()) {
        return 0;
    }
    const int added = AddInOrder(paths, subfolders, false, stopRequested);
    // The last row is selected whenever the list has rows, even when this call added none.
    if (RowCount() > 0) {
        SelectRow(RowCount() - 1);
    }
    m_pView->ClosePreview();
    return added;
}

int TaskList::AddDroppedFiles(const std::vector<std::string>& paths,
                              const std::vector<std::string>& subfolders) {
    if (!RestoreFfmpegEncoder()) {
        return 0;
    }
    // Each dropped file is selected as it lands, and a drop cannot be stopped part way.
    return AddInOrder(paths, subfolders, true, {});
}

void TaskList::RemoveSelected() {
    const std::vector<int> rows = RowsToActOn();
    if (rows.empty()) {
        return;
    }
    // Runs of neighbouring rows go at once, the last run first, so that the indices of the
    // runs still to go hold.
    for (std::size_t end = rows.size(); end > 0;) {
        std::size_t begin = end - 1;
        while (begin > 0 && rows[begin - 1] == rows[begin] - 1) {
            --begin;
        }
        const int first = rows[begin];
        const int count = static_cast<int>(end - begin);
        for (int i = first; i < first + count; ++i) {
            m_nCheckedRows -= m_rows[static_cast<std::size_t>(i)]->bChecked ? 1 : 0;
        }
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + first + count);
        // Settled before the notice, so that the face shows the look the list ends with.
        m_bEmptyLook = m_rows.empty();
        m_pView->RowsRemoved(first, count);
        end = begin;
    }
    // The row that moved into the first removed place gets the selection, else the last row; an
    // empty list gives -1. Example: 5 rows, remove {1,2}: 3 remain and row 1 is selected.
    m_nSelectedRow = std::min(rows.front(), RowCount() - 1);
    m_pView->ListChanged();
    // Settled before the face is told, so that what it shows of the selection is current.
    if (m_nSelectedRow >= 0) {
        OnRowSelected(m_nSelectedRow);
    } else {
        ClearSelectionMarks();
    }
    TellSelection();
}

// Counts and selection are reset outright, and the view is told that nothing is selected.
void TaskList::RemoveAll() {
    const int removed = RowCount();
    while (!m_rows.empty()) {
        m_rows.pop_back();
    }
    m_nCheckedRows = 0;
    m_nSelectedRow = -1;
    if (removed > 0) {
        m_pView->RowsRemoved(0, removed);
    }
    m_pView->ListChanged();
    m_pView->RowsSelected({}, -1);
}

// OrderAfterStep builds the full new order, and Reorder applies it.
void TaskList::MoveUp() {
    Reorder(OrderAfterStep(RowCount(), RowsToActOn(), -1));
}

void TaskList::MoveDown() {
    Reorder(OrderAfterStep(RowCount(), RowsToActOn(), +1));
}

void TaskList::MoveSelectedTo(int before) {
    Reorder(OrderAfterDrop(RowCount(), RowsToActOn(), before));
}

// order[i] is the old index of the row that now stands at i. An order that does not cover every
// row is ignored.
void TaskList::Reorder(const std::vector<int>& order) {
    if (order.size() != m_rows.size()) {
        return;
    }
    // The rows the user moved stay selected, with the same one shown in the editor.
    const bool noneMarked = SelectedRows().empty();
    std::vector<std::unique_ptr<TaskRow>> rows;
    rows.reserve(m_rows.size());
    int current = -1;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int from = order[i];
        rows.push_back(std::move(m_rows[static_cast<std::size_t>(from)]));
        // A row put in anew does not carry a bar it showed over; its Status text it does.
        if (from != static_cast<int>(i)) {
            rows.back()->progress = RowProgress{};
        }
        // The shown row is followed to its new place. When no row was marked, it gets the mark, so
        // the moved row appears selected. With no shown row, current stays -1.
        if (from == m_nSelectedRow) {
            current = static_cast<int>(i);
            rows.back()->bSelected = rows.back()->bSelected || noneMarked;
        }
    }
    m_rows = std::move(rows);
    m_nSelectedRow = current;
    m_pView->RowsReordered(order);
    m_pView->ListChanged();
    TellSelection();
}

// Ascending, because it is collected by walking the rows in order.
std::vector<int> TaskList::SelectedRows() const {
    std::vector<int> rows;
    for (int i = 0; i < RowCount(); ++i) {
        if (m_rows[static_cast<std::size_t>(i)]->bSelected) {
            rows.push_back(i);
        }
    }
    return rows;
}

// With no marks, the row shown in the editor stands in alone; with neither, the result is empty.
std::vector<int> TaskList::RowsToActOn() const {
    std::vector<int> rows = SelectedRows();
    if (rows.empty() && InRange(m_nSelectedRow)) {
        rows.push_back(m_nSelectedRow);
    }
    return rows;
}

void TaskList::ClearSelectionMarks() {
    for (const auto& row : m_rows) {
        row->bSelected = false;
    }
}

void TaskList::TellSelection() {
    m_pView->RowsSelected(RowsToActOn(), m_nSelectedRow);
}

// The marks are set before the early return, so a call that keeps the shown row still updates the
// marks. The shown row is `current` when it is among the rows, else the smallest marked row, else
// -1.
void TaskList::SetSelection(const std::vector<int>& rows, int current) {
    ClearSelectionMarks();
    bool currentAmong = false;
    int first = -1;
    for (const int row : rows) {
        if (InRange(row)) {
            m_rows[static_cast<std::size_t>(row)]->bSelected = true;
            currentAmong = currentAmong || row == current;
            first = first < 0 ? row : std::min(first, row);
        }
    }
    const int shown = currentAmong ? current : first;
    const int before = m_nSelectedRow;
    if (shown == before) {
        return;
    }
    if (InRange(before)) {
        // The edits made in the editor belong to the row it showed.
        const bool marked = m_rows[static_cast<std::size_t>(before)]->bSelected;
        OnRowDeselected(before);
        // OnRowDeselected clears the mark, and it is put back so that the new selection keeps that
        // row.
        m_rows[static_cast<std::size_t>(before)]->bSelected = marked;
    }
    m_nSelectedRow = -1;
    if (shown >= 0) {
        ShowRow(shown);
    }
}

const TaskRow* TaskList::Row(int row) const {
    return InRange(row) ? m_rows[static_cast<std::size_t>(row)].get() : nullptr;
}

bool TaskList::IsChecked(int row) const {
    return InRange(row) && m_rows[static_cast<std::size_t>(row)]->bChecked;
}

// Only real changes are counted, so a row listed twice, or already in the wanted state, cannot
// throw the count off.
void TaskList::SetRowsChecked(const std::vector<int>& rows, bool checked) {
    std::vector<int> changed;
    for (const int row : rows) {
        if (InRange(row) && m_rows[static_cast<std::size_t>(row)]->bChecked != checked) {
            m_rows[static_cast<std::size_t>(row)]->bChecked = checked;
            m_nCheckedRows += checked ? 1 : -1;
            changed.push_back(row);
        }
    }
    if (changed.empty()) {
        return;
    }
    // Settled first, so that a face redrawing a row sees the header as it ends.
    RecomputeHeaderCheck();
    for (const int row : changed) {
        m_pView->RowChanged(row, RowFact::Check);
    }
    m_pView->ListChanged();
}

void TaskList::ToggleSelectedChecks() {
    const std::vector<int> rows = RowsToActOn();
    // All checked, including the empty case, means uncheck; an empty list then changes nothing.
    const bool allChecked =
        std::all_of(rows.begin(), rows.end(), [this](int row) { return IsChecked(row); });
    SetRowsChecked(rows, !allChecked);
}

void TaskList::SetCheckedByBox(int row, bool checked) {
    if (!InRange(row)) {
        return;
    }
    const std::vector<int> selected = SelectedRows();
    // Clicking the box of a row inside a multiple selection applies the box to every marked row.
    if (selected.size() > 1 && m_rows[static_cast<std::size_t>(row)]->bSelected) {
        SetRowsChecked(selected, checked);
        return;
    }
    SetChecked(row, checked);
}

void TaskList::SetChecked(int row, bool checked) {
    if (!InRange(row)) {
        return;
    }
    bool& box = m_rows[static_cast<std::size_t>(row)]->bChecked;
    // Adds the difference: checked to unchecked gives -1, and the same value gives 0, though the
    // view is still told.
    m_nCheckedRows += (checked ? 1 : 0) - (box ? 1 : 0);
    box = checked;
    RecomputeHeaderCheck();
    m_pView->RowChanged(row, RowFact::Check);
    m_pView->ListChanged();
}

void TaskList::RecomputeHeaderCheck() {
    // Kept as a count, so that no change of one row walks every row.
    m_bHeaderChecked = m_nCheckedRows == RowCount();
}

void TaskList::SetAllChecked(bool checked) {
    m_nCheckedRows = checked ? RowCount() : 0;
    // Settled first, so that a face redrawing a row sees the header as it ends.
    m_bHeaderChecked = checked;
    for (int i = 0; i < RowCount(); ++i) {
        m_rows[static_cast<std::size_t>(i)]->bChecked = checked;
        m_pView->RowChanged(i, RowFact::Check);
    }
    m_pView->ListChanged();
}

void TaskList::ToggleHeaderCheck() {
    SetAllChecked(!m_bHeaderChecked);
}

ConvertJob* TaskList::Job(int row) const {
    return InRange(row) ? m_rows[static_cast<std::size_t>(row)]->Job() : nullptr;
}

std::string TaskList::SourceFile(int row) const {
    return InRange(row) ? m_rows[static_cast<std::size_t>(row)]->SourceFile() : std::string();
}

double TaskList::SourceSeconds(int row) const {
    return InRange(row) ? m_rows[static_cast<std::size_t>(row)]->Facts().dSrcDuration : 0.0;
}

const CProfile* TaskList::ReadProfile(int row) const {
    return InRange(row) ? m_rows[static_cast<std::size_t>(row)]->ReadProfile() : nullptr;
}

CProfile* TaskList::Profile(int row) const {
    return InRange(row) ? m_rows[static_cast<std::size_t>(row)]->Profile() : nullptr;
}

std::string TaskList::Subfolder(int row) const {
    return InRange(row) ? m_rows[static_cast<std::size_t>(row)]->szSubfolder : std::string();
}

// The reason is cleared on every state change, and a caller that has one sets it afterwards
// through SetRowReason.
void TaskList::SetRowState(int row, RowState state, double stoppedAt) {
    if (!InRange(row)) {
        return;
    }
    TaskRow& data = *m_rows[static_cast<std::size_t>(row)];
    data.state = state;
    data.dStoppedAt = state == RowState::Stopped ? stoppedAt : 0;
    data.szReason.clear();
    m_pView->ListChanged();
    // A converting row shows its bar from 0%; an ended one shows its word again.
    if (state == RowState::Converting) {
        BeginProgress(row);
        return;
    }
    // EndProgress itself reports the Status change, so the row is redrawn once in each path.
    if (data.progress.bShown) {
        EndProgress(row);
        return;
    }
    m_pView->RowChanged(row, RowFact::Status);
}

void TaskList::RecordRowTime(int row, RowState state, double at) {
    if (InRange(row)) {
        m_rows[static_cast<std::size_t>(row)]->timing.Record(state, at);
    }
}

void TaskList::SetRowReason(int row, const std::string& reason) {
    if (!InRange(row)) {
        return;
    }
    m_rows[static_cast<std::size_t>(row)]->szReason = reason;
    m_pView->RowChanged(row, RowFact::Status);
}

void TaskList::BeginProgress(int row) {
    if (!InRange(row)) {
        return;
    }
    RowProgress& progress = m_rows[static_cast<std::size_t>(row)]->progress;
    progress.bShown = true;
    progress.bShowText = true;
    progress.szText.clear();
    progress.nPercent = 0;
    m_pView->RowChanged(row, RowFact::Status);
}

// Out-of-range values are clamped: 130 shows as 100 and -5 as 0.
void TaskList::SetProgress(int row, int percent) {
    if (!InRange(row)) {
        return;
    }
    m_rows[static_cast<std::size_t>(row)]->progress.nPercent = std::clamp(percent, 0, 100);
    m_pView->RowChanged(row, RowFact::Status);
}

// bShowText and szText keep their values; only the bar is hidden and reset.
void TaskList::EndProgress(int row) {
    if (!InRange(row)) {
        return;
    }
    RowProgress& progress = m_rows[static_cast<std::size_t>(row)]->progress;
    progress.bShown = false;
    progress.nPercent = 0;
    m_pView->RowChanged(row, RowFact::Status);
}

// Leaves exactly one row marked.
void TaskList::OnRowSelected(int row) {
    if (!InRange(row)) {
        return;
    }
    ClearSelectionMarks();
    m_rows[static_cast<std::size_t>(row)]->bSelected = true;
    ShowRow(row);
}

void TaskList::ShowRow(int row) {
    // Set even when the row has no profile, so the shown row is tracked either way.
    m_nSelectedRow = row;
    CProfile* profile = Profile(row);
    if (profile == nullptr) {
        return;
    }
    // The chooser is moved only when the name is listed, yet the panel's current name follows the
    // row regardless.
    const int entry = FindChooserEntry(m_profiles.ProfileNames(), profile->szName);
    if (entry >= 0) {
        m_pView->SelectChooserEntry(entry);
    }
    m_profiles.SetCurrentProfileName(profile->szName);
    m_pView->ShowProfile(profile, true);
}

// The editor's contents go into this row's profile before anything else is shown, and the editor
// is locked until another row is shown.
void TaskList::OnRowDeselected(int row) {
    if (!InRange(row)) {
        return;
    }
    m_rows[static_cast<std::size_t>(row)]->bSelected = false;
    if (CProfile* profile = Profile(row)) {
        m_pView->StoreEdits(profile);
        m_pView->ListChanged();
        m_pView->LockAllItems(true);
    }
    m_nSelectedRow = -1;
}

void TaskList::SelectRow(int row) {
    if (!InRange(row)) {
        return;
    }
    if (m_nSelectedRow >= 0 && m_nSelectedRow != row) {
        OnRowDeselected(m_nSelectedRow);
    }
    OnRowSelected(row);
    m_pView->RowsSelected({row}, row);
}

// With no rows to act on, the chosen profile is only viewed. Otherwise each row loads it into its
// own profile and gets its Target text redrawn, and the editor shows the current row's new copy.
void TaskList::OnProfileChosen(const std::string& name) {
    m_profiles.SetCurrentProfileName(name);
    const std::vector<int> rows = RowsToActOn();
    if (rows.empty()) {
        m_profiles.SelectProfile(false, name, nullptr, nullptr);
        m_pView->ShowProfile(m_profiles.ViewingProfile(), false);
        return;
    }
    // Each row loads a copy of its own, so that an edit to one row's copy stays its own.
    for (const int index : rows) {
        TaskRow& row = *m_rows[static_cast<std::size_t>(index)];
        m_profiles.SelectProfile(true, name, row.Profile(), row.ProfilePlace());
        // Called after the load so that the row sees the profile that was just written.
        row.ProfileReplaced();
        row.szTarget = TargetText(row.Profile());
        m_pView->RowChanged(index, RowFact::Target);
    }
    if (InRange(m_nSelectedRow)) {
        m_pView->ShowProfile(Profile(m_nSelectedRow), true);
    }
    m_pView->ListChanged();
}
