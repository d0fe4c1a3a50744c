// reelsmith-cli: converts files with a profile from a terminal or a script.
#include "cli/CliApplication.h"
#include "cli/CliOptions.h"
#include "cli/TerminalText.h"
#include "platform/process/ChildRegistry.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <unistd.h>

namespace {

// How long converters may take to abandon their conversions before they are killed.
constexpr std::chrono::milliseconds kAbandonGrace{3000};

// Ends at once: no converter of ours may outlive us, and no partial file either. The
// converters are asked first (SIGTERM to each one's process group: a converter then
// abandons its conversion and removes its own file); the groups still there are killed,
// and what is left after the killing goes then.
[[noreturn]] void EndNow(CliApplication& app, int signal, int exitStatus = -1) {
    app.Abandon();
    process::signalEveryChild(SIGTERM);
    bool gone = process::waitForEveryChild(kAbandonGrace);
    if (!gone) {
        process::signalEveryChild(SIGKILL);
        gone = process::waitForEveryChild(kAbandonGrace);
    }
    // With every converter collected the batch's thread has nothing left to wait for: it
    // is let finish rather than cut off while it removes its own files.
    if (gone) {
        app.WaitForWorker();
    }
    app.RemoveLeftovers();
    std::cout.flush();
    std::cerr << "\nreelsmith-cli: ended\n";
    std::cerr.flush();
    ::_exit(exitStatus >= 0 ? exitStatus : 128 + signal);
}

// The whole text of a --files-from list; "-" is standard input. Answers why it cannot be
// read, else an empty text.
std::string ReadFileList(const std::string& path, std::string& text) {
    try {
        if (path == "-") {
            text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
            return std::cin.bad() ? "the standard input could not be read" : "";
        }
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) {
            return "it is a folder";
        }
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            return std::strerror(errno);
        }
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return file.bad() ? "it could not be read to its end" : "";
    } catch (const std::exception&) {
        // A file the system refuses to read (a folder on some systems, /proc/self/mem).
        return std::string("it could not be read: ") + std::strerror(errno);
    }
}

// Stops this program as the terminal's Ctrl+Z would have, until it is continued (fg, bg).
// SIGTSTP is taken by the main thread rather than left to stop the program at once, so that
// the batch is paused first: the converters run in process groups of their own, which the
// terminal's stop does not reach.
void SuspendSelf() {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    std::cout.flush();
    std::cerr.flush();
    ::kill(::getpid(), SIGTSTP);
    // The stop takes place as the signal is let through; this returns once continued.
    ::pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    ::pthread_sigmask(SIG_BLOCK, &stop, nullptr);
}

// The worker sends this when the batch has ended, so that the program ends at once.
constexpr int kBatchEndedSignal = SIGUSR1;

// How often the loop looks for signals and for files arriving in watched folders.
constexpr long kTickMs = 100;

int WaitForBatch(CliApplication& app, const sigset_t& signals) {
    int interrupts = 0;
    const bool watching = app.IsWatching();
    while (app.IsBatchRunning() || app.IsWatching()) {
        // While watching, the wait is on the folders; signals are taken between two waits.
        const timespec tick{0, watching ? 0 : kTickMs * 1000 * 1000};
        const int signal = ::sigtimedwait(&signals, nullptr, &tick);
        if (app.IsWatching()) {
            app.CollectArrivals(static_cast<int>(kTickMs));
            if (!app.IsBatchRunning()) {
                app.StartQueuedBatch();
            }
        }
        if (signal == kBatchEndedSignal || signal <= 0) {
            continue;
        }
        if (signal == SIGTSTP) {
            // The batch's clock stands still with its converters while the program is
            // stopped, and both go on when it is continued.
            const bool paused = app.Pause();
            SuspendSelf();
            if (paused) {
                app.Resume();
            }
            continue;
        }
        if (signal == SIGINT && ++interrupts == 1) {
            std::cerr << "\nreelsmith-cli: stopping (Ctrl-C again ends at once)\n";
            app.StopWatching();
            app.Stop();
        } else if (watching && signal == SIGTERM && !app.IsBatchRunning()) {
            // The way a service is told to stop: nothing runs, so nothing is cut short.
            app.StopWatching();
        } else {
            // A watch that is told to end ends well when nothing failed.
            EndNow(app, signal, watching && signal == SIGTERM ? app.WatchEndStatus() : -1);
        }
    }
    return app.FinishConvert();
}

} // namespace

int main(int argc, char** argv) {
    // Signals are taken one at a time by the main thread; every thread started later
    // inherits the mask, and the converters get the default handling back.
    sigset_t signals;
    sigemptyset(&signals);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, kBatchEndedSignal}) {
        sigaddset(&signals, s);
    }
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    CliOptions options = ParseCliArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (options.error.empty()) {
        options.error = ExpandFileLists(options, ReadFileList);
    }
    if (!options.error.empty()) {
        std::cerr << "reelsmith-cli: " << EscapeControlCharacters(options.error) << "\n"
                  << CliUsage();
        return EXIT_USAGE;
    }
    // With JSON lines on standard output, the lines for people go to standard error.
    const bool json = options.jsonProgress && options.mode == CliOptions::Mode::Convert;
    std::ostream& readable = json ? std::cerr : std::cout;
    CliApplication app(readable, std::cerr, ::isatty(json ? STDERR_FILENO : STDOUT_FILENO) == 1);
    if (json) {
        app.ReportAsJsonLines(std::cout);
    }
    switch (options.mode) {
    case CliOptions::Mode::Help:
        std::cout << CliUsage();
        return app.ShowDefaults();
    case CliOptions::Mode::Version:
        return app.ShowVersion();
    case CliOptions::Mode::ListProfiles:
        return app.ListProfiles();
    case CliOptions::Mode::ShowProfile:
        return app.ShowProfile(options.profile);
    default:
        break;
    }
    // Signals that come while files are added are taken between two files.
    const auto stopWhileAdding = [&signals, &app] {
        const timespec now{0, 0};
        const int signal = ::sigtimedwait(&signals, nullptr, &now);
        if (signal == SIGINT) {
            std::cerr << "\nreelsmith-cli: stopping\n";
            return true;
        }
        if (signal == SIGTSTP) {
            // Nothing converts yet: the adding simply waits.
            SuspendSelf();
            return false;
        }
        if (signal > 0 && signal != kBatchEndedSignal) {
            EndNow(app, signal);
        }
        return false;
    };
    app.OnBatchEnded([] { ::kill(::getpid(), kBatchEndedSignal); });
    const int early = app.StartConvert(options, stopWhileAdding);
    if (early >= 0) {
        return early;
    }
    return WaitForBatch(app, signals);
}
