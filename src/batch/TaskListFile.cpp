/*
 * Saves the task list's rows as line-based text and reads them back. SnapshotTaskList turns the
 * list into SavedTaskRow records, FormatTaskListText writes them with Escape and NumberText, and
 * WriteTaskListFile passes the text to the platform layer. ReadTaskListFile loads the bytes for
 * ParseTaskListText, which undoes the escaping and finds states through kStates. ApplySavedOptions
 * then puts a saved row's values into a newly loaded profile copy.
 */
#include "batch/TaskListFile.h"

#include "COMMON/RuntimeFolder.h"
#include "batch/TaskList.h"
#include "platform/FileAccess.h"
#include "profiles/CProfile.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

constexpr std::string_view kHeader = "reelsmith-task-list 1";
constexpr const char* kFileName = "tasklist";

// StateNamed searches only these states, so a state left out here is written by its word but read
// back as Ready.
constexpr std::array<RowState, 9> kStates = {
    RowState::Ready, RowState::Converting, RowState::Completed,  RowState::Stopped, RowState::Fail,
    RowState::Abort, RowState::Skipped,    RowState::Incomplete, RowState::Missing};

// A value on one line: backslashes, line ends and carriage returns escaped.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Only these three characters change: the name a\b is written a\\b, and a line end inside a
    // name becomes a backslash followed by n.
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

std::optional<RowState> StateNamed(std::string_view word) {
    for (const RowState state : kStates) {
        if (word == RowStateWord(state)) {
            return state;
        }
    }
    return std::nullopt;
}

// Written with a decimal point whatever the user's locale, as from_chars reads it back.
std::string NumberText(double value) {
    // Fixed notation with three decimals, so 15.5 is written 15.500. When to_chars fails, 0 is
    // written, and the Stopped row reads back at zero seconds.
    char text[64];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

} // namespace

// Subfolder and reason lines appear only when not empty, and stopped-at only for a Stopped row;
// when a line is absent, the parser keeps the SavedTaskRow default.
std::string FormatTaskListText(const std::vector<SavedTaskRow>& rows) {
    std::string text = std::string(kHeader) + "\n";
    for (const SavedTaskRow& row : rows) {
        text += "row\n";
        text += "file " + Escape(row.file) + "\n";
        text += std::string("checked ") + (row.checked ? "1" : "0") + "\n";
        text += "profile " + Escape(row.profile) + "\n";
        if (!row.subfolder.empty()) {
            text += "subfolder " + Escape(row.subfolder) + "\n";
        }
        text += std::string("state ") + RowStateWord(row.state) + "\n";
        if (row.state == RowState::Stopped) {
            text += "stopped-at " + NumberText(row.stoppedAt) + "\n";
        }
        if (!row.reason.empty()) {
            text += "reason " + Escape(row.reason) + "\n";
        }
        for (const auto& [key, value] : row.options) {
            // Option keys are single words; one with a space could not be read back, and no
            // converter option is named so.
            if (key.empty() || key.find(' ') != std::string::npos) {
                continue;
            }
            // Key and value are escaped separately and split at the first space on reading, so a
            // value containing spaces survives whole.
            text += "option " + Escape(key) + " " + Escape(value) + "\n";
        }
        text += "end\n";
    }
    return text;
}

// The first line must equal the header exactly, and text with no lines gives nothing. Lines
// outside a row are ignored, and a second row line before end drops the row begun first.
std::optional<std::vector<SavedTaskRow>> ParseTaskListText(std::string_view text) {
    std::vector<SavedTaskRow> rows;
    std::optional<SavedTaskRow> open;
    bool headerSeen = false;
    while (!text.empty()) {
        const std::size_t lineEnd = text.find('\n');
        std::string_view line = text.substr(0, lineEnd);
        text = lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
        if (!headerSeen) {
            if (line != kHeader) {
                return std::nullopt;
            }
            headerSeen = true;
            continue;
        }
        const std::size_t space = line.find(' ');
        const std::string_view word = line.substr(0, space);
        const std::string_view rest =
            space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (word == "row") {
            open = SavedTaskRow{};
        } else if (!open) {
            continue;
        } else if (word == "end") {
            // The file test drops a row that had no file line, even when its other lines were
            // read.
            if (!open->file.empty() && open->state != RowState::Completed) {
                if (open->state == RowState::Converting) {
                    open->state = RowState::Ready;
                }
                rows.push_back(std::move(*open));
            }
            open.reset();
        } else if (word == "file") {
            open->file = Unescape(rest);
        } else if (word == "checked") {
            // Any value but exactly 0, an empty one included, reads as checked.
            open->checked = rest != "0";
        } else if (word == "profile") {
            open->profile = Unescape(rest);
        } else if (word == "subfolder") {
            open->subfolder = Unescape(rest);
        } else if (word == "state") {
            open->state = StateNamed(rest).value_or(RowState::Ready);
        } else if (word == "reason") {
            open->reason = Unescape(rest);
        } else if (word == "stopped-at") {
            double seconds = 0;
            const auto [end, error] =
                std::from_chars(rest.data(), rest.data() + rest.size(), seconds);
            // Negative or unreadable seconds become 0. from_chars stops at the first character it
            // cannot use, so 15.5x reads as 15.5.
            open->stoppedAt = error == std::errc() && seconds >= 0 ? seconds : 0;
        } else if (word == "option") {
            const std::size_t keyEnd = rest.find(' ');
            // The key must be non-empty and ends at the first space. option b 900 gives b and 900,
            // while option b, with no space, is dropped.
            if (keyEnd != std::string_view::npos && keyEnd > 0) {
                open->options.emplace_back(Unescape(rest.substr(0, keyEnd)),
                                           Unescape(rest.substr(keyEnd + 1)));
            }
        }
    }
    if (!headerSeen) {
        return std::nullopt;
    }
    return rows;
}

std::vector<SavedTaskRow> SnapshotTaskList(const TaskList& list) {
    std::vector<SavedTaskRow> rows;
    for (int i = 0; i < list.RowCount(); ++i) {
        const TaskRow* row = list.Row(i);
        // ReadProfile is used so that taking a snapshot never makes a row copy its shared profile.
        if (row == nullptr || row->state == RowState::Completed) {
            continue;
        }
        SavedTaskRow saved;
        saved.file = row->SourceFile();
        saved.checked = row->bChecked;
        saved.state = row->state;
        saved.stoppedAt = row->dStoppedAt;
        saved.subfolder = row->szSubfolder;
        saved.reason = row->szReason;
        if (const CProfile* profile = row->ReadProfile()) {
            saved.profile = profile->szName;
            for (const COptionEntry* e = profile->pFirst; e != nullptr; e = e->pNext) {
                saved.options.emplace_back(e->szKey, e->szValue);
            }
        }
        rows.push_back(std::move(saved));
    }
    return rows;
}

// Each option the profile has takes the first saved value with its key. Saved keys the profile
// lacks are dropped, and options with no saved value keep theirs.
void ApplySavedOptions(CProfile& profile, const SavedTaskRow& row) {
    for (COptionEntry* e = profile.pFirst; e != nullptr; e = e->pNext) {
        for (const auto& [key, value] : row.options) {
            if (key == e->szKey) {
                e->szValue = value;
                break;
            }
        }
    }
}

std::string TaskListFilePath() {
    // The variable only picks the folder function: a value starting with / chooses
    // GetRuntimeFolder, and anything else, or no variable, chooses GetUserStateFolder.
    const char* chosen = std::getenv("REELSMITH_RUNTIME_DIR");
    std::string folder =
        chosen != nullptr && *chosen == '/' ? GetRuntimeFolder() : GetUserStateFolder();
    std::error_code ec;
    // A failure to make the folder is ignored and the path is returned anyway; kFileName is
    // appended with no separator of its own.
    std::filesystem::create_directories(folder, ec);
    return folder + kFileName;
}

bool WriteTaskListFile(const std::string& path, const std::vector<SavedTaskRow>& rows) {
    return platform::replaceFileContent(path, FormatTaskListText(rows),
                                        platform::defaultFilePermissions());
}

std::optional<std::vector<SavedTaskRow>> ReadTaskListFile(const std::string& path) {
    // Binary mode keeps the bytes as stored, so no line ends are translated before parsing.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseTaskListText(text);
}
