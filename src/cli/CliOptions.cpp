/*
 * Turns command-line words into a CliOptions and --files-from lists into file entries.
 * ParseCliArguments feeds the words to getopt_long under a lock. It keeps files and -p in their
 * given order so that each file gets the profile in force before it, records only the first error
 * and checks the chosen mode's needs at the end. Lists named with --files-from are only noted with
 * their position and profile. ExpandFileLists reads them later through the caller's reader, splits
 * them with SplitFileList and inserts the names where the option stood.
 */
#include "cli/CliOptions.h"

#include <getopt.h>

#include <algorithm>
#include <mutex>

const char* CliUsage() {
    return "usage: reelsmith-cli --list-profiles\n"
           "       reelsmith-cli --show-profile NAME\n"
           "       reelsmith-cli --version\n"
           "       reelsmith-cli -p NAME [-o FOLDER] [--overwrite] [--set KEY=VALUE]... "
           "[--shutdown] [-j N] FILE|FOLDER... [-p NAME FILE|FOLDER...]...\n"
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
           "  A FOLDER stands for the videos in it and its subfolders, in name order.\n"
           "      --keep-tree      each file found in a FOLDER goes to the same subfolder of\n"
           "                       the output folder; so does a FILE named by a path below\n"
           "                       the working folder (2020/trip/clip.mp4)\n"
           "      --skip-existing  leave out a file whose target already holds a complete\n"
           "                       result (shown as \"Skipped\")\n"
           "      --watch          after the files given, convert each video that arrives in\n"
           "                       a FOLDER, until Ctrl-C or SIGTERM\n"
           "      --progress=jsonl one JSON object per line on standard output; the\n"
           "                       readable lines go to standard error\n"
           "  Long options also take their value after \"=\": --profile=NAME, --output=FOLDER;\n"
           "  short ones right after the letter, and they may be joined: -j4, -0j4 -pNAME.\n"
           "  \"--\" ends the options: the words after it are files.\n"
           "  Ctrl-C stops the running conversions and keeps the shortened files; a\n"
           "  second Ctrl-C (or SIGTERM, SIGHUP) ends at once and removes the files being\n"
           "  made.\n"
           "  With --watch, Ctrl-C or SIGTERM ends the watch; SIGTERM removes the file being\n"
           "  made.\n"
           "  Exit status: 0 every file converted (or skipped), 1 a file failed or was\n"
           "  stopped, 2 usage error; with --watch, 0 when no file failed.\n";
}

namespace {

// "N" (a whole number from 1) or "auto" (0); -1 for anything else.
int ReadJobs(const std::string& text) {
    // "auto" becomes 0, which StartConvert turns into the core count.
    if (text == "auto") {
        return 0;
    }
    // At most four digits keeps std::stoi well inside int range. Leading zeros pass, so "0004"
    // gives 4, while "0" and "0000" give -1.
    if (text.empty() || text.size() > 4 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    const int jobs = std::stoi(text);
    return jobs >= 1 ? jobs : -1;
}

// Codes of the options that have no short letter.
enum LongOnly : int {
    // Codes start at 256, above every byte value, so none can be taken for a short option letter
    // or for kFile.
    kVersion = 256,
    kListProfiles,
    kShowProfile,
    kOverwrite,
    kShutdown,
    kStopOnFailure,
    kFilesFrom,
    kProgress,
    kSet,
    kKeepTree,
    kSkipExisting,
    kWatch,
};

// getopt_long hands each file over as the value of this code when the option string starts
// with "-", so that files and -p keep their order.
constexpr int kFile = 1;

// The leading "-" keeps files in their place among the options; the ":" after it makes a
// missing value answer ':' instead of a printed complaint.
constexpr const char* kShortOptions = "-:hp:o:j:0";

// The all-zero entry ends the table for getopt_long. 'h', 'p', 'o', 'j' and '0' reuse the codes of
// their short letters, so both spellings reach the same case.
const option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"list-profiles", no_argument, nullptr, kListProfiles},
    {"show-profile", required_argument, nullptr, kShowProfile},
    {"profile", required_argument, nullptr, 'p'},
    {"output", required_argument, nullptr, 'o'},
    {"overwrite", no_argument, nullptr, kOverwrite},
    {"shutdown", no_argument, nullptr, kShutdown},
    {"jobs", required_argument, nullptr, 'j'},
    {"stop-on-failure", no_argument, nullptr, kStopOnFailure},
    {"null", no_argument, nullptr, '0'},
    {"files-from", required_argument, nullptr, kFilesFrom},
    {"progress", optional_argument, nullptr, kProgress},
    {"set", required_argument, nullptr, kSet},
    {"keep-tree", no_argument, nullptr, kKeepTree},
    {"skip-existing", no_argument, nullptr, kSkipExisting},
    {"watch", no_argument, nullptr, kWatch},
    {nullptr, 0, nullptr, 0},
};

// What an option that takes a value says when the value is missing.
std::string MissingValueText(int code, const std::string& word) {
    // For -p, --show-profile and -o the message names the option as written; the others name their
    // long form whatever was typed.
    switch (code) {
    case 'p':
    case kShowProfile:
        return word + " needs a profile name";
    case 'o':
        return word + " needs a folder";
    case 'j':
        return "--jobs needs a number from 1 or \"auto\"";
    case kFilesFrom:
        return "--files-from needs a file (- for standard input)";
    case kSet:
        return "--set needs KEY=VALUE";
    default:
        return "unknown option " + word;
    }
}

// getopt_long keeps its place in globals; one reading at a time.
std::mutex& GetoptLock() {
    // A function-local static is created on first use, so the lock exists before any caller takes
    // it.
    static std::mutex lock;
    return lock;
}

} // namespace

std::vector<std::string> SplitFileList(const std::string& text, bool nulSeparated) {
    const char separator = nulSeparated ? '\0' : '\n';
    std::vector<std::string> files;
    std::size_t start = 0;
    // The <= reads the text after the last separator, or an empty text, as one more entry.
    // "a\n\nb\r\n" gives "a" and "b", with the empty line and the empty tail dropped, and "" gives
    // nothing.
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string entry = text.substr(start, end - start);
        // A carriage return is trimmed only from line lists, so CRLF lists read like LF ones; NUL
        // lists keep names exactly.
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
        // The reader answers "" on success with the text in its second argument, else why it
        // failed; the first failure ends the expansion.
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
        // A list takes the -p in force where it was named, else the first -p given.
        const std::string profile = list->profile.empty() ? options.profile : list->profile;
        // Files [x] with list L1 at position 0 and L2 at position 1: L2 goes in after x first,
        // then L1 before x, giving L1, x, L2. Inserting L1 first would leave L2 between L1's
        // names.
        options.files.insert(options.files.begin() + static_cast<long>(list->position),
                             files.begin(), files.end());
        // Profiles go in at the same place and count, keeping fileProfiles parallel to files.
        options.fileProfiles.insert(options.fileProfiles.begin() +
                                        static_cast<long>(list->position),
                                    files.size(), profile);
    }
    // Cleared so that a second call inserts nothing twice.
    options.fileLists.clear();
    // Catches lists that turned out to hold no names, which ParseCliArguments could not know.
    if (options.mode == CliOptions::Mode::Convert && options.files.empty()) {
        return "no file to convert";
    }
    return {};
}

CliOptions ParseCliArguments(const std::vector<std::string>& args) {
    CliOptions options;
    bool modeGiven = false;
    std::string currentProfile;
    // Only the first error is kept, and the parsing loop stops once one is set.
    auto fail = [&options](const std::string& text) {
        if (options.error.empty()) {
            options.error = text;
        }
    };
    auto setMode = [&](CliOptions::Mode mode, const std::string& word) {
        // Naming the same command twice is allowed; two different commands are an error.
        if (modeGiven && options.mode != mode) {
            fail(word + " cannot be combined with another command");
        }
        modeGiven = true;
        options.mode = mode;
    };
    auto addFile = [&](const std::string& file) {
        options.files.push_back(file);
        // A file takes the -p in force; one named before any -p gets "" here and the first -p
        // later.
        options.fileProfiles.push_back(currentProfile);
    };

    // getopt_long reads a writable argument vector led by a program name.
    std::vector<std::string> words;
    // words owns the strings argv points into, so it must outlive the parsing; the null pointer
    // after the last word ends argv as getopt_long expects.
    words.reserve(args.size() + 1);
    words.emplace_back("reelsmith-cli");
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    const std::lock_guard<std::mutex> guard(GetoptLock());
    optind = 0; // a fresh reading, clusters of short options included
    // Keeps getopt_long from printing its own messages; the errors are worded below instead.
    opterr = 0;
    while (options.error.empty()) {
        // A long option always starts a word of its own: the one at optind before the call.
        const int at = std::max(optind, 1);
        const std::string word = at < argc ? words[static_cast<std::size_t>(at)] : std::string();
        int longIndex = -1;
        const int code = ::getopt_long(argc, argv.data(), kShortOptions, kLongOptions, &longIndex);
        if (code == -1) {
            break;
        }
        // longForm decides whether a message shows the whole word or "-" plus the short letter.
        const bool longForm = word.starts_with("--");
        if (code == ':') {
            fail(MissingValueText(optopt, longForm ? word : std::string("-") + char(optopt)));
            break;
        }
        if (code == '?') {
            // A "--" word with a nonzero optopt is read as a known long option given a value it
            // does not take, so "--watch=yes" gives "--watch takes no value"; anything else is
            // unknown.
            if (longForm && optopt != 0) {
                fail(word.substr(0, word.find('=')) + " takes no value");
            } else {
                fail("unknown option " + (longForm ? word : std::string("-") + char(optopt)));
            }
            break;
        }
        // optarg is null for options without a value, and that becomes "".
        const std::string value = optarg != nullptr ? optarg : "";
        if (longIndex >= 0) {
            // Whole names only: an abbreviation that works today could stop working when an
            // option is added, and scripts would break.
            const std::string name = std::string("--") + kLongOptions[longIndex].name;
            // getopt_long accepts a unique prefix, so "--over" would reach kOverwrite; this check
            // lets only the full name through, bare or with "=value".
            if (word != name && !word.starts_with(name + "=")) {
                fail("unknown option " + word);
                break;
            }
        }
        // The canonical spelling, used in the messages below.
        const std::string given = longIndex >= 0 ? std::string("--") + kLongOptions[longIndex].name
                                                 : std::string("-") + char(code);
        switch (code) {
        case kFile:
            addFile(value);
            break;
        case 'h':
            setMode(CliOptions::Mode::Help, given);
            break;
        case kVersion:
            setMode(CliOptions::Mode::Version, given);
            break;
        case kListProfiles:
            setMode(CliOptions::Mode::ListProfiles, given);
            break;
        case kShowProfile:
            setMode(CliOptions::Mode::ShowProfile, given);
            options.profile = value;
            break;
        case 'p':
            currentProfile = value;
            // The first -p is also the default for files named before any -p and for lists without
            // one.
            if (options.profile.empty()) {
                options.profile = currentProfile;
            }
            break;
        case 'o':
            // "--output=" yields an empty value, which is refused.
            if (value.empty()) {
                fail(MissingValueText(code, given));
            }
            options.outputFolder = value;
            break;
        case kOverwrite:
            options.overwrite = true;
            break;
        case kShutdown:
            options.shutdown = true;
            break;
        case 'j':
            options.jobs = ReadJobs(value);
            if (options.jobs < 0) {
                fail(MissingValueText(code, given));
            }
            break;
        case kStopOnFailure:
            options.stopOnFailure = true;
            break;
        case kKeepTree:
            options.keepTree = true;
            break;
        case kSkipExisting:
            options.skipExisting = true;
            break;
        case kWatch:
            options.watch = true;
            break;
        case '0':
            options.nulSeparated = true;
            break;
        case kFilesFrom:
            if (value.empty()) {
                fail(MissingValueText(code, given));
            } else {
                // The list notes how many files came before it and the -p in force, so that
                // ExpandFileLists can put its names in that place.
                options.fileLists.push_back({value, options.files.size(), currentProfile});
            }
            break;
        case kProgress:
            // As an optional argument the value must follow "=", so "--progress" alone gives ""
            // and is refused; only "--progress=jsonl" passes.
            if (value != "jsonl") {
                fail("--progress takes only =jsonl");
            }
            options.jsonProgress = true;
            break;
        case kSet: {
            // The key ends at the first "=": "crf=2=3" gives key "crf" and value "2=3"; "=5" has
            // no key and is refused, while "crf=" sets an empty value.
            const std::size_t equals = value.find('=');
            if (equals == std::string::npos || equals == 0) {
                fail(MissingValueText(code, given));
            } else {
                options.settings.emplace_back(value.substr(0, equals), value.substr(equals + 1));
            }
            break;
        }
        default:
            fail("unknown option " + word);
            break;
        }
    }
    // What follows "--" is a file whatever its name.
    for (int i = std::max(optind, 1); options.error.empty() && i < argc; ++i) {
        addFile(words[static_cast<std::size_t>(i)]);
    }
    if (!options.error.empty()) {
        return options;
    }
    // Files named before the first -p get the first -p.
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
