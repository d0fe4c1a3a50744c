/*
 * Shows a batch on a terminal. As a TaskListBatchFace, it takes row states, percents, messages and
 * the batch's start and end, and turns them into text lines on out and err. When live, one bar
 * line is redrawn with a carriage return. When a JsonLinesReport is attached, it also emits JSON
 * events. m_lock guards the shared output state (open bar, percents, pending failure, silence),
 * while m_labelLock guards the cached row labels on its own. A failed or incomplete row's row-end
 * event waits in m_nFailPending for the next error message to give its text, or for FlushReport to
 * send it without one.
 */
#include "cli/TerminalFace.h"

#include "batch/BatchEndReport.h"
#include "batch/ConversionWorker.h"
#include "batch/FormatClock.h"
#include "batch/TargetNaming.h"
#include "cli/ProgressBar.h"
#include "cli/TerminalText.h"
#include "platform/PowerOff.h"
#include "profiles/CProfile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// Seconds on the steady clock, used when no clock was given.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

TerminalFace::TerminalFace(TaskList& list, std::ostream& out, std::ostream& err, bool live)
    : TaskListBatchFace(list), m_out(out), m_err(err), m_bLive(live),
      m_powerOff(&platform::requestPowerOff) {}

// When m_pClock is set, pace figures and report times follow it instead of the steady clock.
double TerminalFace::Now() const {
    return m_pClock != nullptr ? m_pClock->Now() : SteadySeconds();
}

// Turns Now()'s seconds into a steady_clock time point, so report row timings use the same clock
// as the pace figures. For example, 12.5 gives 12.5 s after the clock's epoch.
JsonLinesReport::Clock::time_point TerminalFace::ReportNow() const {
    return JsonLinesReport::Clock::time_point(
        std::chrono::duration_cast<JsonLinesReport::Clock::duration>(
            std::chrono::duration<double>(Now())));
}

// The JSON event needs a report and no silence. The text line goes through Print, which checks
// silence itself.
void TerminalFace::BatchPaused(bool paused) {
    if (m_pReport != nullptr) {
        std::lock_guard guard(m_lock);
        if (!m_bSilent) {
            m_pReport->Paused(paused);
        }
    }
    // On its own line, so that the live bar's line is not overwritten by it; the bar comes
    // back with the next percent.
    Print(m_err, paused ? "reelsmith-cli: paused (fg goes on)" : "reelsmith-cli: going on");
}

// Labels are rebuilt only when their count differs from the row count, so a change that keeps the
// count needs RowsChanged to clear them. Control characters are escaped so a name cannot break the
// line. A row out of range gives an empty name.
std::string TerminalFace::NameOf(int row) const {
    std::lock_guard guard(m_labelLock);
    if (m_labels.size() != static_cast<std::size_t>(m_list.RowCount())) {
        std::vector<std::string> names;
        names.reserve(static_cast<std::size_t>(m_list.RowCount()));
        for (int i = 0; i < m_list.RowCount(); ++i) {
            names.push_back(m_list.Row(i)->szName);
        }
        m_labels = RowLabels(names);
        for (std::string& label : m_labels) {
            label = EscapeControlCharacters(label);
        }
    }
    return row >= 0 && row < static_cast<int>(m_labels.size())
               ? m_labels[static_cast<std::size_t>(row)]
               : std::string();
}

void TerminalFace::RowsChanged() {
    std::lock_guard guard(m_labelLock);
    m_labels.clear();
}

// The live bar's line is left without a newline, so it must be ended before other text, or that
// text would run on after the bar.
void TerminalFace::EndBarLine() {
    if (m_bBarOpen) {
        m_out << "\n";
        m_bBarOpen = false;
    }
}

// Every text line passes through here. It prints nothing once silenced, closes any open bar line
// first, and flushes at once.
void TerminalFace::Print(std::ostream& stream, const std::string& line) {
    std::lock_guard guard(m_lock);
    if (m_bSilent) {
        return;
    }
    EndBarLine();
    stream << line << "\n";
    stream.flush();
}

void TerminalFace::PrintRows() {
    std::lock_guard guard(m_lock);
    char line[512];
    std::snprintf(line, sizeof line, "%-40s %-9s %s", "Name", "Duration", "Target");
    m_out << line << "\n";
    for (int i = 0; i < m_list.RowCount(); ++i) {
        const TaskRow* r = m_list.Row(i);
        // Names are cut to 40 characters before they are padded into the 40-wide column.
        std::snprintf(line, sizeof line, "%-40s %-9s %s", ShortenName(NameOf(i), 40).c_str(),
                      r->szDuration.c_str(), EscapeControlCharacters(r->szTarget).c_str());
        m_out << line << "\n";
    }
    m_out.flush();
}

// The base class records the state first, then the pace figures are updated under the lock.
// Converting only opens the progress, and other states that are not final print nothing.
void TerminalFace::SetRowState(int row, RowState state, double stoppedAt) {
    TaskListBatchFace::SetRowState(row, state, stoppedAt);
    {
        std::lock_guard guard(m_lock);
        if (state == RowState::Converting) {
            m_progress.RowStarted(row);
        } else if (IsFinalRowState(state)) {
            m_progress.RowEnded(row, state);
        }
    }
    if (state == RowState::Converting) {
        BeginProgress(row);
        return;
    }
    if (!IsFinalRowState(state)) {
        return;
    }
    EndProgress(row);
    if (m_pReport != nullptr) {
        std::lock_guard guard(m_lock);
        if (m_bSilent) {
            return;
        }
        // This sends a still-pending failure before a new one can replace it. FlushReport takes
        // m_lock again while it is held here, so the lock must allow one thread to take it twice.
        FlushReport();
        // A failed or incomplete row's message follows; its end is reported with it.
        if (state == RowState::Fail || state == RowState::Incomplete) {
            m_nFailPending = row;
            m_pendingState = state;
        } else {
            ReportRowEnd(row, state, {});
        }
    }
    // A skipped row names the result it already has. A state that keeps no file, or a row with no
    // job, gets only its state word. The rest say where the kept file is.
    const ConvertJob* job = m_list.Job(row);
    if (state == RowState::Skipped && job != nullptr) {
        Print(m_out, NameOf(row) + ": " + RowStateWord(state) + ", already converted as " +
                         EscapeControlCharacters(job->szTargetFile));
        return;
    }
    if (!RowStateKeepsFile(state) || job == nullptr) {
        Print(m_out, NameOf(row) + ": " + RowStateWord(state));
        return;
    }
    std::string line = NameOf(row) + ": ";
    if (state == RowState::Stopped) {
        line += RowStateText(state, stoppedAt) + "; the shortened file is kept as ";
    } else if (state == RowState::Incomplete) {
        line += RowStateText(state, stoppedAt) + "; what could be read is kept as ";
    } else {
        line += std::string(RowStateWord(state)) + " as ";
    }
    Print(m_out, line + EscapeControlCharacters(job->szTargetFile));
}

// m_ended records each row whose row-end was sent, so ReportRowsNotEnded skips it. A target is
// given only when the state keeps a file and a job exists. stoppedAt is passed only for Stopped,
// and -1 becomes null.
void TerminalFace::ReportRowEnd(int row, RowState state, const std::string& message) {
    const TaskRow* data = m_list.Row(row);
    const ConvertJob* job = m_list.Job(row);
    const bool made = RowStateKeepsFile(state) && job != nullptr;
    const bool stopped = state == RowState::Stopped && data != nullptr;
    m_ended.insert(row);
    m_pReport->RowEnd(row, RowStateWord(state),
                      made ? std::string(job->szTargetFile) : std::string(), message,
                      stopped ? data->dStoppedAt : -1.0);
}

void TerminalFace::FlushReport() {
    std::lock_guard guard(m_lock);
    if (m_pReport != nullptr && m_nFailPending >= 0) {
        ReportRowEnd(m_nFailPending, m_pendingState, {});
        m_nFailPending = -1;
    }
}

// The flush comes first so the pending row is in m_ended before the loop. Each row never ended is
// then reported with its current state.
void TerminalFace::ReportRowsNotEnded() {
    FlushReport();
    std::lock_guard guard(m_lock);
    if (m_pReport == nullptr) {
        return;
    }
    for (int row = 0; row < m_list.RowCount(); ++row) {
        if (m_ended.count(row) == 0) {
            ReportRowEnd(row, m_list.Row(row)->state,
                         "the batch ended before this row was converted");
        }
    }
}

void TerminalFace::SetSomeRejected(bool rejected) {
    std::lock_guard guard(m_lock);
    m_bSomeRejected = rejected;
}

int TerminalFace::CountRows(RowState state) const {
    std::lock_guard guard(m_lock);
    int count = 0;
    for (int i = 0; i < m_list.RowCount(); ++i) {
        count += m_list.Row(i)->state == state ? 1 : 0;
    }
    return count;
}

// m_ended is kept, so rows already reported stay reported.
void TerminalFace::ForgetRows() {
    std::lock_guard guard(m_lock);
    m_percents.clear();
    m_nFailPending = -1;
}

void TerminalFace::Silence() {
    std::lock_guard guard(m_lock);
    m_bSilent = true;
}

// Gives an empty text when the row or its profile is missing. Otherwise the path comes from the
// source, the batch's output folder, the profile's extension and the replace flag.
std::string TerminalFace::PlannedTarget(int row) const {
    const CProfile* profile = m_list.ReadProfile(row);
    if (m_list.Row(row) == nullptr || profile == nullptr) {
        return {};
    }
    return PlannedTargetPath(m_list.SourceFile(row), m_szOutputFolder, profile->szExtName,
                             m_bReplaceExisting);
}

void TerminalFace::BeginProgress(int row) {
    std::lock_guard guard(m_lock);
    // -1 marks a started row with no percent yet, so any real first percent differs from it and is
    // taken. The live line shows it as 0.
    m_percents[row] = -1;
    if (m_pReport != nullptr && !m_bSilent) {
        m_pReport->RowStart(row, m_list.SourceFile(row), PlannedTarget(row), ReportNow());
    }
    // Without a live bar, each row gets one "converting" line instead.
    if (!m_bLive && !m_bSilent) {
        EndBarLine();
        m_out << NameOf(row) << ": converting\n";
        m_out.flush();
    }
}

// With one row running, a full bar is drawn. With several, compact entries are joined, e.g. rows
// at 40 and 7 give "a.mp4 40%  b.mp4 7%", followed by the pace. The caller holds m_lock.
void TerminalFace::DrawLiveLine() {
    std::string line;
    if (m_percents.size() == 1) {
        const auto& [row, percent] = *m_percents.begin();
        line = FormatProgressLine(NameOf(row), std::max(percent, 0));
    } else {
        for (const auto& [row, percent] : m_percents) {
            line += (line.empty() ? "" : "  ") + ShortenName(NameOf(row), 24) + " " +
                    std::to_string(std::max(percent, 0)) + "%";
        }
    }
    line += "   " + FormatPace(m_progress.Figures(Now()));
    // Spaces wipe what a longer line before left.
    const std::size_t width = line.size();
    // Pads to the previous line's width, e.g. 5 spaces when a 50-byte line is followed by a
    // 45-byte one.
    line.resize(std::max(width, m_nLiveWidth), ' ');
    m_nLiveWidth = width;
    m_out << "\r" << line << std::flush;
    m_bBarOpen = true;
}

void TerminalFace::SetProgress(int row, int percent) {
    TaskListBatchFace::SetProgress(row, percent);
    std::lock_guard guard(m_lock);
    const auto running = m_percents.find(row);
    // Ignored: a row not opened by BeginProgress or already ended, an unchanged percent, and any
    // percent once silenced.
    if (running == m_percents.end() || percent == running->second || m_bSilent) {
        return;
    }
    const int last = running->second;
    running->second = percent;
    m_progress.RowPercent(row, percent);
    if (m_pReport != nullptr) {
        const ConvertJob* job = m_list.Job(row);
        if (job != nullptr) {
            m_pReport->Progress(row, percent, job->dTotalSeconds, job->dSrcFrameRate, ReportNow(),
                                m_progress.Figures(Now()));
        }
    }
    if (m_bLive) {
        DrawLiveLine();
    } else if (percent / 10 != last / 10 && percent > 0) {
        // A pipe or a log file gets a line per tenth, not one per status line.
        m_out << NameOf(row) << ": " << percent / 10 * 10 << "%\n" << std::flush;
    }
}

void TerminalFace::EndProgress(int row) {
    std::lock_guard guard(m_lock);
    // Erasing the row makes later percents for it ignored.
    m_percents.erase(row);
    EndBarLine();
}

MessageAnswer TerminalFace::ShowMessage(const std::string& text, const std::string& caption,
                                        MessageIcon icon, MessageButtons buttons) {
    if (buttons == MessageButtons::YesNo) {
        // Ctrl-C is the Stop command and its own confirmation: nothing to ask or print.
        return MessageAnswer::Yes;
    }
    // The worker's messages may have lines of their own; a name in them is escaped.
    PrintMessage(EscapeControlCharacters(text, LineBreaks::Keep), text, caption, icon);
    return MessageAnswer::Ok;
}

void TerminalFace::ShowMessage(const std::string& text, const std::string& caption,
                               MessageIcon icon) {
    // The list's messages are one line each; a name in them may hold a line break.
    PrintMessage(EscapeControlCharacters(text), text, caption, icon);
}

void TerminalFace::PrintMessage(const std::string& shown, const std::string& raw,
                                const std::string& caption, MessageIcon icon) {
    // Information goes to standard output and all else to the error stream. A non-information
    // message while a failure is pending becomes that row's row-end message, in its raw text.
    std::ostream& stream = icon == MessageIcon::Information ? m_out : m_err;
    {
        std::lock_guard guard(m_lock);
        if (m_pReport != nullptr && m_nFailPending >= 0 && icon != MessageIcon::Information) {
            ReportRowEnd(m_nFailPending, m_pendingState, raw);
            m_nFailPending = -1;
        }
    }
    // The batch's success message is for a batch whose every row completed; a stopped row
    // ends the batch without a failure, but not as a success.
    // A file that could not be added is no success either.
    if (raw == MISSION_ACCOMPLISHED_MESSAGE && (!AllRowsCompleted() || m_bSomeRejected)) {
        return;
    }
    Print(stream, caption.empty() ? shown : caption + ": " + shown);
}

bool TerminalFace::AllRowsCompleted() const {
    // A skipped row counts as complete here.
    return CountRows(RowState::Completed) + CountRows(RowState::Skipped) == m_list.RowCount();
}

// The output folder is kept for PlannedTarget. Only checked rows enter the pace figures, each with
// its source length.
void TerminalFace::BatchStarted(const std::string& outputFolder) {
    std::lock_guard guard(m_lock);
    m_szOutputFolder = outputFolder;
    m_progress.Begin(Now());
    for (int row = 0; row < m_list.RowCount(); ++row) {
        if (m_list.IsChecked(row)) {
            m_progress.AddRow(row, m_list.SourceSeconds(row));
        }
    }
}

void TerminalFace::BatchEnded(const BatchSummary& summary) {
    // Power-off is asked for before the end lines are printed.
    if (m_bShutdownWhenDone) {
        ShutdownComputer();
    }
    // The success message is for a batch whose every row completed; a stopped row ends the
    // batch without a failure, but not as a success, and neither does a file that could not
    // be added.
    bool someRejected = false;
    {
        std::lock_guard guard(m_lock);
        someRejected = m_bSomeRejected;
    }
    // The success line needs the summary's decision, every row completed or skipped, and no
    // rejected file.
    if (DecideBatchEnd(summary).missionAccomplished && AllRowsCompleted() && !someRejected) {
        Print(m_out, MISSION_ACCOMPLISHED_MESSAGE);
    }
    Print(m_out, EscapeControlCharacters(ComposeBatchEndLine(summary)));
    Print(m_out, "Output folder: " + EscapeControlCharacters(summary.outputFolder));
}

void TerminalFace::ShutdownComputer() {
    Print(m_out, "Asking the system to power off.");
    // m_powerOff is platform::requestPowerOff unless replaced. An empty function or a false answer
    // prints the refusal on the error stream.
    if (!m_powerOff || !m_powerOff()) {
        Print(m_err, "The system did not accept the power-off request.");
    }
}
