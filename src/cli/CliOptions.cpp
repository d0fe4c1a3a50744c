#include "cli/CliOptions.h"

const char* CliUsage() {
    return "usage: reelsmith-cli --list-profiles\n"
           "       reelsmith-cli --show-profile NAME\n"
           "       reelsmith-cli --version\n"
           "       reelsmith-cli -p NAME [-o FOLDER] [--overwrite] [--set KEY=VALUE]... "
           "[--shutdown] [-j N] FILE... [-p NAME FILE...]...\n"
           "\n"
           "  -p, --profile NAME   output profile for the files after it (see --list-profiles)\n"
           "  -o, --output FOLDER  folder that receives the converted files; without it, the\n"
           "                       \"Output\" folder of config.ini (shown below with --help)\n"
           "      --overwrite      name each target after its source and overwrite it;\n"
           "                       by default a taken name gets \"-0\", \"-1\"... added\n"
           "      --set KEY=VALUE  change one option of the profiles for this batch\n"
           "      --shutdown       power the machine off when the batch ends\n"
           "  -j, --jobs N|auto    convert up to N files at once (auto: one per core)\n"
           "      --stop-on-failure  end the batch at the first failed file; by default\n"
           "                       the next files still convert\n"
           "      --files-from FILE  read file names from FILE, one per line (- standard\n"
           "                       input)\n"
           "  -0, --null           the --files-from lists are separated by NUL bytes\n"
           "      --progress=jsonl one JSON object per line on standard output; the\n"
           "                       readable lines go to standard error\n"
           "  Long options also take their value after \"=\": --profile=NAME, --output=FOLDER.\n"
           "  Ctrl-C stops the running conversions and keeps the shortened files; a\n"
           "  second Ctrl-C (or SIGTERM, SIGHUP) ends at once and removes the files being\n"
           "  made.\n"
           "  Exit status: 0 every file converted, 1 a file failed or was stopped,\n"
           "  2 usage error.\n";
}

namespace {

// "N" (a whole number from 1) or "auto" (0); -1 for anything else.
int ReadJobs(const std::string& text) {
    if (text == "auto") {
        return 0;
    }
    if (text.empty() || text.size() > 4 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    const int jobs = std::stoi(text);
    return jobs >= 1 ? jobs : -1;
}

// "--output=FOLDER" is "--output FOLDER", for the options that take a value; what follows
// "--" is a file whatever its name.
std::vector<std::string> SplitLongOptionValues(const std::vector<std::string>& args) {
    static const char* const kTakeValues[] = {"--profile", "--output", "--show-profile", "--set"};
    std::vector<std::string> split;
    bool onlyFiles = false;
    for (const std::string& arg : args) {
        const std::size_t equals = arg.find('=');
        bool done = false;
        if (!onlyFiles && arg.starts_with("--") && equals != std::string::npos) {
            for (const char* option : kTakeValues) {
                if (arg.compare(0, equals, option) == 0) {
                    split.push_back(option);
                    split.push_back(arg.substr(equals + 1));
                    done = true;
                    break;
                }
            }
        }
        onlyFiles = onlyFiles || arg == "--";
        if (!done) {
            split.push_back(arg);
        }
    }
    return split;
}

} // namespace

std::vector<std::string> SplitFileList(const std::string& text, bool nulSeparated) {
    const char separator = nulSeparated ? '\0' : '\n';
    std::vector<std::string> files;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string entry = text.substr(start, end - start);
        if (!nulSeparated && !entry.empty() && entry.back() == '\r') {
            entry.pop_back();
        }
        if (!entry.empty()) {
            files.push_back(std::move(entry));
        }
        start = end + 1;
    }
    return files;
}

std::string
ExpandFileLists(CliOptions& options,
                const std::function<std::string(const std::string&, std::string&)>& readList) {
    // Later lists first, so that the places of the earlier ones stay where they were.
    for (auto list = options.fileLists.rbegin(); list != options.fileLists.rend(); ++list) {
        std::string text;
        if (const std::string why = readList(list->path, text); !why.empty()) {
            return "cannot read the file list \"" + list->path + "\": " + why;
        }
        // A name never holds a NUL byte: such a list was written by "find -print0" or the
        // like, and read by lines it would lose or merge names.
        if (!options.nulSeparated && text.find('\0') != std::string::npos) {
            return "the file list \"" + list->path +
                   "\" holds NUL bytes; a list separated by NUL bytes needs -0";
        }
        const std::vector<std::string> files = SplitFileList(text, options.nulSeparated);
        const std::string profile = list->profile.empty() ? options.profile : list->profile;
        options.files.insert(options.files.begin() + static_cast<long>(list->position),
                             files.begin(), files.end());
        options.fileProfiles.insert(options.fileProfiles.begin() +
                                        static_cast<long>(list->position),
                                    files.size(), profile);
    }
    options.fileLists.clear();
    if (options.mode == CliOptions::Mode::Convert && options.files.empty()) {
        return "no file to convert";
    }
    return {};
}

CliOptions ParseCliArguments(const std::vector<std::string>& givenArgs) {
    const std::vector<std::string> args = SplitLongOptionValues(givenArgs);
    CliOptions options;
    bool modeGiven = false;
    bool onlyFiles = false;
    std::string currentProfile;
    auto fail = [&options](const std::string& text) {
        if (options.error.empty()) {
            options.error = text;
        }
    };
    auto setMode = [&](CliOptions::Mode mode, const std::string& word) {
        if (modeGiven && options.mode != mode) {
            fail(word + " cannot be combined with another command");
        }
        modeGiven = true;
        options.mode = mode;
    };

    for (std::size_t i = 0; i < args.size() && options.error.empty(); ++i) {
        const std::string& arg = args[i];
        const bool hasNext = i + 1 < args.size();
        if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
            options.files.push_back(arg);
            options.fileProfiles.push_back(currentProfile);
        } else if (arg == "--") {
            onlyFiles = true;
        } else if (arg == "-h" || arg == "--help") {
            setMode(CliOptions::Mode::Help, arg);
        } else if (arg == "--version") {
            setMode(CliOptions::Mode::Version, arg);
        } else if (arg == "--list-profiles") {
            setMode(CliOptions::Mode::ListProfiles, arg);
        } else if (arg == "--show-profile") {
            if (!hasNext) {
                fail("--show-profile needs a profile name");
            } else {
                setMode(CliOptions::Mode::ShowProfile, arg);
                options.profile = args[++i];
            }
        } else if (arg == "-p" || arg == "--profile") {
            if (!hasNext) {
                fail(arg + " needs a profile name");
            } else {
                currentProfile = args[++i];
                if (options.profile.empty()) {
                    options.profile = currentProfile;
                }
            }
        } else if (arg == "-o" || arg == "--output") {
            if (!hasNext || args[i + 1].empty()) {
                fail(arg + " needs a folder");
            } else {
                options.outputFolder = args[++i];
            }
        } else if (arg == "--overwrite") {
            options.overwrite = true;
        } else if (arg == "--shutdown") {
            options.shutdown = true;
        } else if (arg == "-j" || arg == "--jobs" || arg.rfind("--jobs=", 0) == 0) {
            const bool inline_ = arg.size() > 6 && arg[6] == '=';
            const std::string value = inline_ ? arg.substr(7) : (hasNext ? args[++i] : "");
            options.jobs = ReadJobs(value);
            if (options.jobs < 0) {
                fail("--jobs needs a number from 1 or \"auto\"");
            }
        } else if (arg == "--stop-on-failure") {
            options.stopOnFailure = true;
        } else if (arg == "-0" || arg == "--null") {
            options.nulSeparated = true;
        } else if (arg == "--files-from" || arg.rfind("--files-from=", 0) == 0) {
            const bool inline_ = arg.size() > 12 && arg[12] == '=';
            const std::string path = inline_ ? arg.substr(13) : (hasNext ? args[++i] : "");
            if (path.empty()) {
                fail("--files-from needs a file (- for standard input)");
            } else {
                options.fileLists.push_back({path, options.files.size(), currentProfile});
            }
        } else if (arg.rfind("--progress", 0) == 0) {
            if (arg != "--progress=jsonl") {
                fail("--progress takes only =jsonl");
            }
            options.jsonProgress = true;
        } else if (arg == "--set") {
            const std::string pair = hasNext ? args[++i] : std::string();
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos || equals == 0) {
                fail("--set needs KEY=VALUE");
            } else {
                options.settings.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
            }
        } else {
            fail("unknown option " + arg);
        }
    }
    if (!options.error.empty()) {
        return options;
    }
    for (std::string& profile : options.fileProfiles) {
        if (profile.empty()) {
            profile = options.profile;
        }
    }
    if (options.mode == CliOptions::Mode::Convert) {
        if (options.profile.empty()) {
            fail("-p NAME is needed to convert");
        } else if (options.files.empty() && options.fileLists.empty()) {
            fail("no file to convert");
        }
    } else if (options.mode != CliOptions::Mode::Help && !options.files.empty()) {
        fail("unexpected file " + options.files.front());
    }
    return options;
}
