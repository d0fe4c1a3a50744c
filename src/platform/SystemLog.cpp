#include "platform/SystemLog.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kTypeError = 1;
constexpr int kTypeWarning = 2;

// Journal and syslog priorities: error 3, warning 4, information 6.
int priorityOf(int type) {
    if (type == kTypeError) {
        return 3;
    }
    if (type == kTypeWarning) {
        return 4;
    }
    return 6;
}

bool sendDatagram(const char* socketPath, const std::string& payload) {
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketPath, sizeof(addr.sun_path) - 1);
    const ssize_t sent = ::sendto(fd, payload.data(), payload.size(), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
    ::close(fd);
    return sent == static_cast<ssize_t>(payload.size());
}

// Journal native protocol: KEY=value lines; a value with a line feed uses the binary form.
void appendJournalField(std::string& out, std::string_view key, std::string_view value) {
    out += key;
    if (value.find('\n') == std::string_view::npos) {
        out += '=';
        out += value;
    } else {
        out += '\n';
        std::uint64_t size = value.size();
        for (int i = 0; i < 8; ++i) {
            out += static_cast<char>((size >> (8 * i)) & 0xff);
        }
        out += value;
    }
    out += '\n';
}

bool writeToJournal(const char* socketPath, std::string_view source, int type,
                    std::uint32_t identifier, const char* text) {
    std::string payload;
    appendJournalField(payload, "SYSLOG_IDENTIFIER", source);
    appendJournalField(payload, "PRIORITY", std::to_string(priorityOf(type)));
    appendJournalField(payload, "REELSMITH_EVENT_ID", std::to_string(identifier));
    appendJournalField(payload, "REELSMITH_EVENT_TYPE", std::to_string(type));
    appendJournalField(payload, "MESSAGE", text != nullptr ? text : "");
    return sendDatagram(socketPath, payload);
}

bool writeToSyslog(const char* socketPath, std::string_view source, int type,
                   std::uint32_t identifier, const char* text) {
    std::string payload = "<";
    payload += std::to_string(8 + priorityOf(type));
    payload += '>';
    payload += source;
    payload += '[';
    payload += std::to_string(::getpid());
    payload += "]: [event ";
    payload += std::to_string(identifier);
    payload += ']';
    if (text != nullptr) {
        payload += ' ';
        payload += text;
    }
    return sendDatagram(socketPath, payload);
}

} // namespace

std::string formatEventLogFileLine(int type, std::uint32_t identifier, const char* text) {
    std::string line = std::to_string(type);
    line += '\t';
    line += std::to_string(identifier);
    if (text != nullptr) {
        line += '\t';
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
    if (file != nullptr && *file != '\0') {
        const int fd = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) {
            return false;
        }
        // One write per entry keeps entries whole when two threads log at once.
        const std::string line = formatEventLogFileLine(type, identifier, text) + "\n";
        const ssize_t n = ::write(fd, line.data(), line.size());
        ::close(fd);
        return n == static_cast<ssize_t>(line.size());
    }
    return writeSystemLogEntryTo("/run/systemd/journal/socket", "/dev/log", source, type,
                                 identifier, text);
}

bool writeSystemLogEntryTo(const char* journalSocket, const char* syslogSocket,
                           std::string_view source, int type, std::uint32_t identifier,
                           const char* text) {
    const int saved = errno;
    const bool ok = writeToJournal(journalSocket, source, type, identifier, text) ||
                    writeToSyslog(syslogSocket, source, type, identifier, text);
    errno = saved;
    return ok;
}

} // namespace platform
