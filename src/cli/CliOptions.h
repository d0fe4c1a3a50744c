#pragma once

#include <cstddef>
#include <functional>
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
    int jobs = 1;               // --jobs N: rows converted at once; 0 for "auto" (the cores)
    bool stopOnFailure = false; // --stop-on-failure: the first failed row ends the batch
    bool jsonProgress = false;  // --progress=jsonl: JSON lines on standard output
    bool nulSeparated = false;  // -0: the --files-from lists are separated by NUL bytes
    bool keepTree = false;      // --keep-tree: a folder's files go to the same subfolders
    bool skipExisting = false;  // --skip-existing: a complete result is not made again
    bool watch = false;         // --watch: then convert what arrives in the folders given
    // --files-from FILE ("-" standard input): lists of files, each read in at the place
    // where it was named (files before it come first) with the profile in force there.
    struct FileList {
        std::string path;
        std::size_t position = 0; // how many files were named before it
        std::string profile;      // empty: the first -p
    };
    std::vector<FileList> fileLists;
    std::vector<std::string> files;
    // The profile of each file: the -p given last before it (the first -p for files named
    // before any), so that one batch can mix profiles as the window's list can.
    std::vector<std::string> fileProfiles;
    std::string error; // not empty: a usage error, said in this text
};

// Reads the arguments after the program name. Pure: touches no file.
CliOptions ParseCliArguments(const std::vector<std::string>& args);

// The file names of a --files-from list: one per line (a carriage return before the line
// feed is dropped), or, with nulSeparated, separated by NUL bytes. Empty entries are
// skipped. Pure.
std::vector<std::string> SplitFileList(const std::string& text, bool nulSeparated);

// Puts the files of the --files-from lists in their places, each with its profile, reading
// each list through readList (path -> its text; answers why it cannot be read, else empty).
// A list of lines that holds a NUL byte is refused: it was meant for -0. Answers an empty
// text, or the usage error.
std::string
ExpandFileLists(CliOptions& options,
                const std::function<std::string(const std::string&, std::string&)>& readList);

// The usage text printed for --help and after a usage error.
const char* CliUsage();
