#include "cli/CliOptions.h"

const char* CliUsage() {
    return "usage: reelsmith-cli --list-profiles\n"
           "       reelsmith-cli --show-profile NAME\n"
           "       reelsmith-cli --version\n"
           "       reelsmith-cli -p NAME [-o FOLDER] [--overwrite] [--set KEY=VALUE]... "
           "[--shutdown] FILE... [-p NAME FILE...]...\n"
           "\n"
           "  -p, --profile NAME   output profile for the files after it (see --list-profiles)\n"
           "  -o, --output FOLDER  folder that receives the converted files; without it, the\n"
           "                       \"Output\" folder of config.ini (shown below with --help)\n"
           "      --overwrite      name each target after its source and overwrite it;\n"
           "                       by default a taken name gets \"-0\", \"-1\"... added\n"
           "      --set KEY=VALUE  change one option of the profiles for this batch\n"
           "      --shutdown       power the machine off when the batch ends\n"
           "  Long options also take their value after \"=\": --profile=NAME, --output=FOLDER.\n"
           "  Ctrl-C stops the running conversion and keeps the shortened file; a second\n"
           "  Ctrl-C (or SIGTERM, SIGHUP) ends at once and removes the file being made.\n"
           "  Exit status: 0 every file converted, 1 a file failed or was stopped,\n"
           "  2 usage error.\n";
}

namespace {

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
        } else if (options.files.empty()) {
            fail("no file to convert");
        }
    } else if (options.mode != CliOptions::Mode::Help && !options.files.empty()) {
        fail("unexpected file " + options.files.front());
    }
    return options;
}
