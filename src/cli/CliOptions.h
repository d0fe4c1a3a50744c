#pragma once

#include <string>
#include <utility>
#include <vector>

// What reelsmith-cli was asked to do, read from its arguments.
struct CliOptions {
    enum class Mode { Convert, ListProfiles, ShowProfile, Help, Version };

    Mode mode = Mode::Convert;
    std::string profile;      // -p NAME, or the NAME of --show-profile
    std::string outputFolder; // -o FOLDER; empty: the settings file's output folder
    bool overwrite = false;   // --overwrite: name targets after their sources, no counter
    bool shutdown = false;    // --shutdown: power the machine off when the batch ends
    std::vector<std::pair<std::string, std::string>> settings; // --set KEY=VALUE, in order
    std::vector<std::string> files;
    // The profile of each file: the -p given last before it (the first -p for files named
    // before any), so that one batch can mix profiles as the window's list can.
    std::vector<std::string> fileProfiles;
    std::string error; // not empty: a usage error, said in this text
};

// Reads the arguments after the program name. Pure: touches no file.
CliOptions ParseCliArguments(const std::vector<std::string>& args);

// The usage text printed for --help and after a usage error.
const char* CliUsage();
