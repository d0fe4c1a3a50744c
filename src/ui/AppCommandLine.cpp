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

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::string LocalPathFromArgument(const std::string& arg) {
    const std::string scheme = "file://";
    if (arg.rfind(scheme, 0) != 0) {
        return arg;
    }
    std::string rest = arg.substr(scheme.size());
    if (rest.rfind("localhost/", 0) == 0) {
        rest.erase(0, 9);
    }
    if (rest.empty() || rest[0] != '/') {
        return arg; // another host's file is not ours to open
    }
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const int high = rest[i] == '%' && i + 2 < rest.size() ? HexValue(rest[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(rest[i + 2]) : -1;
        if (low >= 0) {
            path += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return path;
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
