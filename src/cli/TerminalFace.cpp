#include "cli/TerminalFace.h"

#include "batch/ConversionWorker.h"
#include "batch/FormatClock.h"
#include "cli/ProgressBar.h"
#include "cli/TerminalText.h"
#include "platform/PowerOff.h"

#include <cstdio>

TerminalFace::TerminalFace(TaskList& list, std::ostream& out, std::ostream& err, bool live)
    : TaskListBatchFace(list), m_out(out), m_err(err), m_bLive(live),
      m_powerOff(&platform::requestPowerOff) {}

std::string TerminalFace::NameOf(int row) const {
    std::vector<std::string> names;
    for (int i = 0; i < m_list.RowCount(); ++i) {
        names.push_back(m_list.Row(i)->szName);
    }
    return EscapeControlCharacters(RowLabel(names, row));
}

void TerminalFace::EndBarLine() {
    if (m_bBarOpen) {
        m_out << "\n";
        m_bBarOpen = false;
    }
}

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
        std::snprintf(line, sizeof line, "%-40s %-9s %s", ShortenName(NameOf(i), 40).c_str(),
                      r->szDuration.c_str(), r->szTarget.c_str());
        m_out << line << "\n";
    }
    m_out.flush();
}

void TerminalFace::SetStatus(int row, const std::string& status) {
    TaskListBatchFace::SetStatus(row, status);
    const ConvertJob* job = m_list.Job(row);
    if (status != STATUS_COMPLETED || job == nullptr) {
        Print(m_out, NameOf(row) + ": " + status);
        return;
    }
    std::unique_lock guard(m_lock);
    const auto stopped = m_stoppedAt.find(row);
    std::string line = NameOf(row) + ": ";
    if (stopped != m_stoppedAt.end()) {
        // The window keeps its row word; here the line and the exit status tell the truth.
        line += "Stopped at " + FormatClock(static_cast<int>(stopped->second)) +
                "; the shortened file is kept as ";
    } else {
        line += status + " as ";
    }
    guard.unlock();
    Print(m_out, line + EscapeControlCharacters(job->szTargetFile));
}

void TerminalFace::SetStoppedAt(int row, double seconds) {
    std::lock_guard guard(m_lock);
    m_stoppedAt[row] = seconds;
}

bool TerminalFace::AnyStopped() const {
    std::lock_guard guard(m_lock);
    return !m_stoppedAt.empty();
}

void TerminalFace::Silence() {
    std::lock_guard guard(m_lock);
    m_bSilent = true;
}

void TerminalFace::BeginProgress(int row) {
    TaskListBatchFace::BeginProgress(row);
    std::lock_guard guard(m_lock);
    m_nLastPercent = -1;
    if (!m_bLive && !m_bSilent) {
        EndBarLine();
        m_out << NameOf(row) << ": converting\n";
        m_out.flush();
    }
}

void TerminalFace::SetProgress(int row, int percent) {
    TaskListBatchFace::SetProgress(row, percent);
    std::lock_guard guard(m_lock);
    if (percent == m_nLastPercent || m_bSilent) {
        return;
    }
    if (m_bLive) {
        m_out << "\r" << FormatProgressLine(NameOf(row), percent) << std::flush;
        m_bBarOpen = true;
    } else if (percent / 10 != m_nLastPercent / 10 && percent > 0) {
        // A pipe or a log file gets a line per tenth, not one per status line.
        m_out << NameOf(row) << ": " << percent / 10 * 10 << "%\n" << std::flush;
    }
    m_nLastPercent = percent;
}

void TerminalFace::EndProgress(int row) {
    TaskListBatchFace::EndProgress(row);
    std::lock_guard guard(m_lock);
    EndBarLine();
}

MessageAnswer TerminalFace::ShowMessage(const std::string& text, const std::string& caption,
                                        MessageIcon icon, MessageButtons buttons) {
    std::ostream& stream = icon == MessageIcon::Information ? m_out : m_err;
    if (buttons == MessageButtons::YesNo) {
        // Ctrl-C is the Stop command and its own confirmation: nothing to ask or print.
        return MessageAnswer::Yes;
    }
    // The batch's success message is for a batch whose every row completed; a stopped row
    // ends the batch without a failure, but not as a success.
    if (text == MISSION_ACCOMPLISHED_MESSAGE && !AllRowsCompleted()) {
        return MessageAnswer::Ok;
    }
    Print(stream, caption.empty() ? text : caption + ": " + text);
    return MessageAnswer::Ok;
}

void TerminalFace::ShowMessage(const std::string& text, const std::string& caption,
                               MessageIcon icon) {
    // The list's messages are one line each; a name in them may hold a line break.
    ShowMessage(EscapeControlCharacters(text), caption, icon, MessageButtons::Ok);
}

bool TerminalFace::AllRowsCompleted() const {
    std::lock_guard guard(m_lock);
    if (!m_stoppedAt.empty()) {
        return false;
    }
    for (int i = 0; i < m_list.RowCount(); ++i) {
        if (m_list.Row(i)->szStatus != STATUS_COMPLETED) {
            return false;
        }
    }
    return true;
}

std::string TerminalFace::OutputFolderText() {
    std::lock_guard guard(m_lock);
    return m_szOutputFolder;
}

void TerminalFace::SetOutputFolderText(const std::string& folder) {
    std::lock_guard guard(m_lock);
    m_szOutputFolder = folder;
}

void TerminalFace::OpenOutputFolder(const std::string& folder) {
    Print(m_out, "Output folder: " + folder);
}

void TerminalFace::ShutdownComputer() {
    Print(m_out, "Asking the system to power off.");
    if (!m_powerOff || !m_powerOff()) {
        Print(m_err, "The system did not accept the power-off request.");
    }
}
