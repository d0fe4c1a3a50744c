#include "ui/AppCommandLine.h"

AppCommandLine ParseAppCommandLine(const std::vector<std::string>& args) {
    AppCommandLine result;
    bool options = true;
    for (const std::string& arg : args) {
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "--help" || arg == "-h")) {
            // Help wins over anything else on the line, also a mistake.
            return AppCommandLine{AppCommandLine::Action::Help, {}, {}};
        } else if (options && (arg == "--version" || arg == "-v")) {
            if (result.action != AppCommandLine::Action::Error) {
                result.action = AppCommandLine::Action::Version;
            }
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            if (result.action != AppCommandLine::Action::Error) {
                result.action = AppCommandLine::Action::Error;
                result.error = "unknown option " + arg;
            }
        } else {
            result.files.push_back(arg);
        }
    }
    if (result.action != AppCommandLine::Action::Run) {
        result.files.clear();
    }
    return result;
}

std::string AppUsageText(const std::string& program) {
    return "Usage: " + program +
           " [FILE...]\n"
           "Opens the Reelsmith window, a batch video converter. Files and folders given\n"
           "here are added to the task list (a folder adds the videos inside it).\n"
           "\n"
           "  -h, --help       show this text and exit\n"
           "  -v, --version    show the program's name and version and exit\n"
           "  --               every argument after this one is a file\n"
           "\n"
           "Converting from a terminal without a window: reelsmith-cli --help\n";
}
