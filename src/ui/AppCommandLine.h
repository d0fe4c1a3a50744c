#pragma once
// What the program was asked on its command line (after Qt took its own options): help,
// its version, or files to add when the window opens.

#include <string>
#include <vector>

struct AppCommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::vector<std::string> files; // as given; "--" ends the options
    std::string error;              // for Action::Error
};

// args excludes the program name.
AppCommandLine ParseAppCommandLine(const std::vector<std::string>& args);

// A file argument as a path: a launcher's "file://" address (host empty or "localhost",
// %XX escapes) becomes the path it names; anything else is kept as given.
std::string LocalPathFromArgument(const std::string& arg);

// The text --help prints; program is the name the program was started by.
std::string AppUsageText(const std::string& program);
