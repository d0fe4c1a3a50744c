/*
 * Writes one event entry to one of three sinks: an appended line in the file named by
 * REELSMITH_EVENT_LOG, else the systemd journal when its socket exists, else syslog. Only the file
 * sink's failures show in the answer, and errno is left as the caller had it on the other two
 * paths. Event types map onto journal and syslog priorities, and syslog writes are serialised
 * because openlog's identifier is process-wide.
 */
#include "platform/SystemLog.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <syslog.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kTypeError = 1;
constexpr int kTypeWarning = 2;

// Journal and syslog priorities: error 3 (LOG_ERR), warning 4 (LOG_WARNING), information 6
// (LOG_INFO).
int priorityOf(int type) {
    // Any type other than error or warning, including unknown ones, is logged as information.
    if (type == kTypeError) {
        return 3;
    }
    if (type == kTypeWarning) {
        return 4;
    }
    return 6;
}

// sd_journal_send answers success on a machine without a journal (it drops the entry), so
// the journal's socket is looked for first.
constexpr const char* kJournalSocket = "/run/systemd/journal/socket";

// False without the socket, so the caller falls back to syslog; otherwise true unless
// sd_journal_send answers a negative error.
bool writeToJournal(std::string_view source, int type, std::uint32_t identifier, const char* text) {
    if (::access(kJournalSocket, F_OK) != 0) {
        return false;
    }
    // The string_view need not be terminated, so it is copied for %s.
    const std::string identifierText(source);
    return sd_journal_send("MESSAGE=%s", text != nullptr ? text : "", "PRIORITY=%d",
                           priorityOf(type), "SYSLOG_IDENTIFIER=%s", identifierText.c_str(),
                           "REELSMITH_EVENT_ID=%u", static_cast<unsigned>(identifier),
                           "REELSMITH_EVENT_TYPE=%d", type, nullptr) >= 0;
}

// syslog(3) keeps the identifier given to openlog until closelog: one entry at a time.
std::mutex g_syslogLock;

void writeToSyslog(std::string_view source, int type, std::uint32_t identifier, const char* text) {
    const std::string identifierText(source);
    // Held across openlog, syslog and closelog, so another thread cannot swap the identifier in
    // between.
    std::lock_guard lock(g_syslogLock);
    ::openlog(identifierText.c_str(), LOG_PID, LOG_USER);
    if (text != nullptr) {
        ::syslog(priorityOf(type), "[event %u] %s", static_cast<unsigned>(identifier), text);
    } else {
        ::syslog(priorityOf(type), "[event %u]", static_cast<unsigned>(identifier));
    }
    ::closelog();
}

} // namespace

std::string formatEventLogFileLine(int type, std::uint32_t identifier, const char* text) {
    std::string line = std::to_string(type);
    line += '\t';
    line += std::to_string(identifier);
    if (text != nullptr) {
        line += '\t';
        // Escaping keeps one entry on one line: type 1, identifier 7 and text "a", line feed, "b"
        // give 1, tab, 7, tab, then a, a backslash, n and b.
        for (const char* p = text; *p != '\0'; ++p) {
            switch (*p) {
            case '\\':
                line += "\\\\";
                break;
            case '\n':
                line += "\\n";
                break;
            case '\r':
                line += "\\r";
                break;
            default:
                line += *p;
                break;
            }
        }
    }
    return line;
}

bool writeSystemLogEntry(std::string_view source, int type, std::uint32_t identifier,
                         const char* text) {
    const char* file = std::getenv("REELSMITH_EVENT_LOG");
    // An empty variable counts as unset and falls through to the journal.
    if (file != nullptr && *file != '\0') {
        // O_APPEND puts every write at the file's current end, even with several writers.
        const int fd = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) {
            return false;
        }
        // One write per entry keeps entries whole when two threads log at once.
        const std::string line = formatEventLogFileLine(type, identifier, text) + "\n";
        const ssize_t n = ::write(fd, line.data(), line.size());
        ::close(fd);
        // A short or failed write answers false; the descriptor is closed either way.
        return n == static_cast<ssize_t>(line.size());
    }
    // The journal and syslog calls may change errno; it is put back afterwards.
    const int saved = errno;
    if (!writeToJournal(source, type, identifier, text)) {
        writeToSyslog(source, type, identifier, text);
    }
    errno = saved;
    // Delivery to the journal or syslog is not checked, so this path always answers true.
    return true;
}

} // namespace platform
