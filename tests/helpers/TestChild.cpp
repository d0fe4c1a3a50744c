// A child program for the process tests. Each command does one observable thing:
//   emit TEXT            writes TEXT (C escapes \r \n \t \\ \xHH) in one write, exits 0
//   emit2 A B            writes A, then B, as two writes
//   emit-both A B        writes A on standard output, then B on standard error
//   streams              writes "out KIND" on standard output, then "err KIND" on standard
//                        error, KIND being what that stream is: terminal, file, pipe,
//                        device or closed
//   args                 writes each argument after the first two as hex, one per line
//   stdin-bytes N        writes "ready", reads N bytes (or to end), writes them as hex
//   wait-stdin-eof       writes "ready", reads its input until end of file, exits 0
//   no-input LINES       never reads its input, writes LINES numbered lines, exits 0
//   kill-self            writes "dying" and ends itself with SIGKILL
//   exit CODE            exits with CODE, writing nothing
//   sched                writes its scheduling policy as "policy N"
//   hang [SIG...]        ignores the signals named (INT, TERM), writes "ready", waits for ever
//   fds                  writes the number of every open descriptor above 2, one per line
//   grandchild           starts a child of its own that shares its output and waits for
//                        ever, writes "ready", then waits for ever itself
//   ffmpeg-converter ... stands in for the converter's -info answer, as TEST_CHILD_INFO
//                        says: "silent" (writes nothing and never ends by itself),
//                        "split" (the answer in two writes, cut inside a field) or
//                        "late" (noise first, the answer in a later write)
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string unescape(const char* s) {
    std::string out;
    for (; *s != '\0'; ++s) {
        if (*s != '\\' || s[1] == '\0') {
            out += *s;
            continue;
        }
        ++s;
        switch (*s) {
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '0':
            out += '\0';
            break;
        case 'x': {
            char hex[3] = {s[1], s[2], 0};
            out += static_cast<char>(std::strtol(hex, nullptr, 16));
            s += 2;
            break;
        }
        default:
            out += *s;
            break;
        }
    }
    return out;
}

void writeAll(const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(1, s.data() + done, s.size() - done);
        if (n <= 0) {
            std::exit(3);
        }
        done += static_cast<std::size_t>(n);
    }
}

std::string hex(const std::string& s) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

const char* streamKind(int fd) {
    struct stat info {};
    if (::isatty(fd) == 1) {
        return "terminal";
    }
    if (::fstat(fd, &info) != 0) {
        return "closed";
    }
    return S_ISREG(info.st_mode) ? "file" : S_ISFIFO(info.st_mode) ? "pipe" : "device";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    const std::string cmd = argv[1];
    if (cmd == "emit" && argc >= 3) {
        writeAll(unescape(argv[2]));
    } else if (cmd == "emit2" && argc >= 4) {
        writeAll(unescape(argv[2]));
        writeAll(unescape(argv[3]));
    } else if (cmd == "emit-both" && argc >= 4) {
        writeAll(unescape(argv[2]));
        const std::string err = unescape(argv[3]);
        if (::write(2, err.data(), err.size()) != static_cast<ssize_t>(err.size())) {
            return 3;
        }
    } else if (cmd == "streams") {
        writeAll(std::string("out ") + streamKind(1) + "\n");
        const std::string err = std::string("err ") + streamKind(2) + "\n";
        if (::write(2, err.data(), err.size()) != static_cast<ssize_t>(err.size())) {
            return 3;
        }
    } else if (cmd == "args") {
        for (int i = 2; i < argc; ++i) {
            writeAll(hex(argv[i]) + "\n");
        }
    } else if (cmd == "stdin-bytes" && argc >= 3) {
        const std::size_t want = std::strtoul(argv[2], nullptr, 10);
        writeAll("ready\n");
        std::string got;
        char c;
        while (got.size() < want && ::read(0, &c, 1) == 1) {
            got += c;
        }
        writeAll("received " + hex(got) + "\n");
    } else if (cmd == "wait-stdin-eof") {
        writeAll("ready\n");
        char buf[256];
        while (::read(0, buf, sizeof buf) > 0) {
        }
    } else if (cmd == "no-input" && argc >= 3) {
        const int lines = std::atoi(argv[2]);
        for (int i = 0; i < lines; ++i) {
            writeAll("line " + std::to_string(i) + "\n");
        }
    } else if (cmd == "kill-self") {
        writeAll("dying\n");
        std::raise(SIGKILL);
    } else if (cmd == "sched") {
        writeAll("policy " + std::to_string(sched_getscheduler(0)) + "\n");
    } else if (cmd == "ffmpeg-converter") {
        const char* mode = std::getenv("TEST_CHILD_INFO");
        const std::string how = mode != nullptr ? mode : "";
        if (how == "silent") {
            for (;;) {
                ::pause();
            }
        } else if (how == "split") {
            writeAll("Durat");
            ::usleep(200000);
            writeAll("ion:42 Width:320 Height:240 Video:1 Audio:1\n");
        } else if (how == "late") {
            writeAll("warming up\n");
            ::usleep(200000);
            writeAll("Duration:42 Width:320 Height:240 Video:1 Audio:1\n");
        }
    } else if (cmd == "hang") {
        for (int i = 2; i < argc; ++i) {
            const std::string name = argv[i];
            std::signal(name == "INT" ? SIGINT : name == "TERM" ? SIGTERM : SIGHUP, SIG_IGN);
        }
        writeAll("ready\n");
        for (;;) {
            ::pause();
        }
    } else if (cmd == "fds") {
        DIR* dir = ::opendir("/proc/self/fd");
        std::string list;
        while (const dirent* entry = ::readdir(dir)) {
            const int fd = std::atoi(entry->d_name);
            if (fd > 2 && fd != ::dirfd(dir)) {
                list += std::to_string(fd) + "\n";
            }
        }
        ::closedir(dir);
        writeAll(list);
    } else if (cmd == "grandchild") {
        if (::fork() == 0) {
            for (;;) {
                ::pause();
            }
        }
        writeAll("ready\n");
        for (;;) {
            ::pause();
        }
    } else if (cmd == "exit" && argc >= 3) {
        return std::atoi(argv[2]);
    } else {
        return 2;
    }
    return 0;
}
