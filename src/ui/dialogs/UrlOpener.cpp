/*
 * Runs an opener program (xdg-open by default) on an address and turns how the run went into the
 * shell-style result code. Start failures are mapped from their system error, and endings from the
 * opener's exit status. OpenUrl builds the quoted command line and hands the run's result to
 * UrlOpenResultCode.
 */
#include "ui/dialogs/UrlOpener.h"

#include "platform/CommandLineSplitter.h"

namespace {

// xdg-open's exit codes.
constexpr int XDG_FILE_NOT_FOUND = 2;
constexpr int XDG_NO_TOOL = 3;

// System errors of a failed start.
constexpr int ERROR_NO_SUCH_PROGRAM = 2; // ENOENT
constexpr int ERROR_NO_MEMORY = 12;      // ENOMEM
constexpr int ERROR_ACCESS = 13;         // EACCES
constexpr int ERROR_NOT_PERMITTED = 1;   // EPERM

// Other numbers pass through, but one above 32 would read as success, so it is negated: status 40
// becomes -40, while 7 stays 7.
int KeptAsFailure(int code) {
    return code > URL_OPEN_LIMIT ? -code : code;
}

} // namespace

int UrlOpenResultCode(const ProgramRunResult& run) {
    if (!run.started) {
        switch (run.startError) {
        case ERROR_NO_SUCH_PROGRAM:
            return URL_OPEN_NO_ASSOCIATION;
        case ERROR_ACCESS:
        case ERROR_NOT_PERMITTED:
            return URL_OPEN_ACCESS_DENIED;
        case ERROR_NO_MEMORY:
            return URL_OPEN_OUT_OF_MEMORY;
        default:
            return KeptAsFailure(run.startError);
        }
    }
    // A run still going when the wait ends counts as success, as does exit status 0.
    if (!run.exited || run.exitStatus == 0) {
        return URL_OPEN_SUCCESS;
    }
    switch (run.exitStatus) {
    case XDG_FILE_NOT_FOUND:
        return URL_OPEN_FILE_NOT_FOUND;
    case XDG_NO_TOOL:
        return URL_OPEN_NO_ASSOCIATION;
    default:
        return KeptAsFailure(run.exitStatus);
    }
}

int OpenUrl(const std::string& address, const std::string& program, int waitMs) {
    // Both words are quoted whole, so that an address with spaces stays one argument.
    const std::string commandLine = platform::quoteCommandLineArgument(program) + " " +
                                    platform::quoteCommandLineArgument(address, true);
    return UrlOpenResultCode(RunProgramWaitingAtMost(commandLine, waitMs));
}
