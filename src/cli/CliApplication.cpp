/*
 * Drives reelsmith-cli's commands: listing and showing profiles, the version and defaults, and a
 * conversion batch built from parsed options. StartConvert checks the profile names and --set
 * settings, settles the output folder, sets up the engine and may watch source folders. It then
 * turns the files into Source entries, which AddSources feeds to the task list one profile run at
 * a time, and BeginBatch starts the worker. In watch mode CollectArrivals queues new videos and
 * StartQueuedBatch makes them the next batch once the worker is idle. CountRows tallies each batch
 * once, guarded by m_bBatchCounted, and FinishConvert or WatchEndStatus turn the sticky
 * m_bAnyFailed and the row states into an exit code.
 */
#include "cli/CliApplication.h"

#include "COMMON/AppFolder.h"
#include "batch/AppSettings.h"
#include "batch/SourceFolders.h"
#include "batch/TaskList.h"
#include "cli/OptionSetting.h"
#include "cli/ProfileDescription.h"
#include "cli/TerminalText.h"
#include "platform/FileAccess.h"
#include "profiles/OptionValueCheck.h"
#include "profiles/TextCompare.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <thread>

// The initializer list depends on the header's declaration order. The task list takes the facade,
// setup and profiles built before it, the face takes the list, and the worker takes the face. The
// list's view and the face's clock can only be linked once all of them exist.
CliApplication::CliApplication(std::ostream& out, std::ostream& err, bool live)
    : m_out(out), m_err(err), m_list(m_facade, m_setup, m_profiles), m_face(m_list, out, err, live),
      m_worker(m_facade, m_setup, m_face) {
    m_list.SetView(&m_face);
    m_face.SetClock(&m_worker.Clock());
    // Profiles are read from the "outputset/" folder under the application folder.
    m_profiles.ListProfiles(GetAppFolder() + "outputset/");
}

// Two passes so that an exact match always wins: with "HD" and "hd" both listed, asking for "hd"
// gives "hd", while "Hd" gives whichever comes first in the list; an empty answer means no listed
// name matches.
std::string CliApplication::ResolveProfileName(const std::string& name) const {
    const std::vector<std::string>& names = m_profiles.ProfileNames();
    for (const std::string& listed : names) {
        if (listed == name) {
            return listed;
        }
    }
    for (const std::string& listed : names) {
        if (EqualsIgnoringCase(listed, name)) {
            return listed;
        }
    }
    return {};
}

void CliApplication::NoteNameClashes() {
    for (const std::string& clash : m_profiles.NameClashes()) {
        // The clash text is escaped so that control characters in names read from files are not
        // written raw to the terminal.
        m_err << "reelsmith-cli: note: " << EscapeControlCharacters(clash) << "\n";
    }
}

int CliApplication::ListProfiles() {
    NoteNameClashes();
    for (const std::string& name : m_profiles.ProfileNames()) {
        m_out << EscapeControlCharacters(name) << "\n";
    }
    return EXIT_ALL_COMPLETED;
}

int CliApplication::ShowProfile(const std::string& name) {
    // An unknown name is a usage error (exit 2), not a failed conversion.
    const std::string listed = ResolveProfileName(name);
    if (listed.empty()) {
        m_err << "reelsmith-cli: unknown profile \"" << EscapeControlCharacters(name)
              << "\"; reelsmith-cli --list-profiles shows the names\n";
        return EXIT_USAGE;
    }
    CProfile profile;
    m_profiles.bLoadProfile(listed, &profile);
    // LineBreaks::Keep lets the description's own line breaks through while other control
    // characters are still escaped.
    m_out << EscapeControlCharacters(DescribeProfile(profile), LineBreaks::Keep);
    return EXIT_ALL_COMPLETED;
}

int CliApplication::ShowVersion() {
    InitSettings();
    m_out << "reelsmith-cli (" << g_szSoftName << ") " << g_szVersion << "\n";
    return EXIT_ALL_COMPLETED;
}

int CliApplication::ShowDefaults() {
    InitSettings();
    // The worker's own choice when no folder is set at all.
    const std::string folder =
        g_szOutputFolder[0] != '\0' ? std::string(g_szOutputFolder) : platform::homeFolder();
    m_out << "\nOutput folder without -o: " << EscapeControlCharacters(folder)
          << "\n  (the \"Output\" setting of " << EscapeControlCharacters(g_strConfigPath) << ")\n";
    return EXIT_ALL_COMPLETED;
}

bool CliApplication::InitEngine() {
    // The setup is reset to its zeroed default first. strncpy copies at most size minus one bytes,
    // so the app folder field still ends in the NUL left by the reset.
    m_setup = EncoderSetup{};
    m_setup.nEncoderKind = ENCODER_KIND_FFMPEG;
    const std::string folder = GetAppFolder();
    std::strncpy(m_setup.szAppFolder, folder.c_str(), sizeof m_setup.szAppFolder - 1);
    // Progress is bound to the fresh setup before the engine is initialised with it; only an
    // answer of exactly 1 counts as success.
    m_worker.BindProgress(m_setup);
    return m_facade.bInitEncoder(&m_setup) == 1;
}

namespace {

// Answers the path unchanged when it cannot be made absolute, so the source is still used as
// given.
std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.string();
}

// The folders of a file named by a path relative to the working folder and inside it
// ("2020/trip" for "./2020/trip/clip.mp4"), which --keep-tree keeps as well; "" for a path
// from elsewhere.
std::string RelativeFolderOf(const std::string& path) {
    // "a/../../b/clip.mp4" normalises to "../b/clip.mp4" and gives ""; "./clip.mp4" has an empty
    // parent and also gives "", so such a file goes straight into the output folder.
    const std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
    if (normal.is_absolute()) {
        return {};
    }
    for (const std::filesystem::path& part : normal) {
        if (part == "..") {
            return {};
        }
    }
    return normal.parent_path().string();
}

bool HasOption(const CProfile& profile, const std::string& key) {
    // Walks the profile's linked option entries and compares keys exactly, case included.
    for (const COptionEntry* e = profile.pFirst; e != nullptr; e = e->pNext) {
        if (e->szKey == key) {
            return true;
        }
    }
    return false;
}

} // namespace

int CliApplication::StartConvert(const CliOptions& options,
                                 const std::function<bool()>& stopRequested) {
    NoteNameClashes();
    // Each file's profile by its listed name; the distinct ones in order of first use.
    std::vector<std::string> fileProfiles;
    std::vector<std::string> used;
    // options.fileProfiles runs parallel to options.files, so fileProfiles[i] stays the profile of
    // options.files[i] in the loops below. Any unknown name ends the run with exit 2 before
    // anything is probed.
    for (const std::string& given : options.fileProfiles) {
        const std::string listed = ResolveProfileName(given);
        if (listed.empty()) {
            m_err << "reelsmith-cli: unknown profile \"" << EscapeControlCharacters(given)
                  << "\"; reelsmith-cli --list-profiles shows the names\n";
            return EXIT_USAGE;
        }
        fileProfiles.push_back(listed);
        // used keeps first-use order without duplicates: profiles A, B, A give used = A, B.
        if (std::find(used.begin(), used.end(), listed) == used.end()) {
            used.push_back(listed);
        }
    }
    // The settings are tried on copies first, so that a mistake costs no probing. A setting
    // goes to every profile that has the option; one that none has is a mistake.
    for (const auto& [key, value] : options.settings) {
        // CheckOptionValue answers what the key expects when the value does not fit, and "" when
        // it fits.
        if (const std::string expected = CheckOptionValue(key, value); !expected.empty()) {
            m_err << "reelsmith-cli: --set " << EscapeControlCharacters(key + "=" + value)
                  << ": the option \"" << EscapeControlCharacters(key) << "\" takes " << expected
                  << "\n";
            return EXIT_USAGE;
        }
        std::string problem;
        bool anyHasIt = false;
        for (const std::string& name : used) {
            // A fresh copy per profile, so a trial never touches the profiles later loaded into
            // rows.
            CProfile trial;
            m_profiles.bLoadProfile(name, &trial);
            if (!HasOption(trial, key)) {
                // For a profile without the key, its problem is taken only when none is held yet.
                // A profile that has the key replaces the problem with its own result, and a
                // problem there ends the search.
                problem = problem.empty() ? ApplyOptionSetting(trial, key, value) : problem;
                continue;
            }
            anyHasIt = true;
            problem = ApplyOptionSetting(trial, key, value);
            if (!problem.empty()) {
                break;
            }
        }
        // A leftover problem is reported unless it is a "has no option" text while some profile
        // does have the key. With the key in B but not in A, A's complaint is passed over; with
        // the key in neither, it is reported and the run ends with exit 2.
        if (!problem.empty() && (!anyHasIt || problem.find("has no option") == std::string::npos)) {
            m_err << "reelsmith-cli: --set " << EscapeControlCharacters(key + "=" + value) << ": "
                  << EscapeControlCharacters(problem) << "\n";
            return EXIT_USAGE;
        }
    }

    InitSettings();
    // A problem with the configured output folder only matters when -o does not replace it.
    if (options.outputFolder.empty() && !g_strOutputFolderProblem.empty()) {
        m_err << "reelsmith-cli: " << EscapeControlCharacters(g_strOutputFolderProblem)
              << " (-o names one)\n";
        return EXIT_USAGE;
    }
    std::string folder =
        options.outputFolder.empty() ? std::string(g_szOutputFolder) : options.outputFolder;
    // The folder maker only creates absolute paths; a relative one means the working folder.
    if (!folder.empty()) {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
        // On failure the folder is kept as given.
        if (!ec) {
            folder = absolute.string();
        }
    }
    m_face.SetOutputFolder(folder);
    m_face.SetReplaceExisting(options.overwrite);
    m_face.SetShutdownWhenDone(options.shutdown);

    // Kept for BeginBatch, which runs again for each watched batch.
    m_szOutputFolder = folder;
    m_settings = options.settings;
    m_nJobs = options.jobs;
    // --jobs auto arrives as 0 and becomes the core count; hardware_concurrency may answer 0,
    // hence the floor of 1.
    if (m_nJobs == 0) {
        m_nJobs = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    }
    m_bStopOnFailure = options.stopOnFailure;
    m_bSkipExisting = options.skipExisting;
    m_bReplaceExisting = options.overwrite;
    m_bKeepTree = options.keepTree;

    // An engine that cannot start is a failed run (exit 1), not a usage error.
    if (!InitEngine()) {
        m_err << "reelsmith-cli: the conversion engine could not be set up\n";
        return EXIT_SOME_FAILED;
    }
    // Folders are watched before they are read, so that a file arriving in between is
    // converted too; a watch needs a folder to watch.
    if (options.watch) {
        m_bWatchMode = true;
        m_pWatch = std::make_unique<platform::FolderWatch>();
        m_pWatch->SetSkipFolder(folder);
        // Only the sources that are folders are watched, and plain files are skipped here. Each
        // root is keyed by its absolute path, the key CollectArrivals looks up by arrival root. A
        // folder given twice keeps the profile of its last mention.
        for (std::size_t i = 0; i < options.files.size(); ++i) {
            std::error_code ec;
            if (!std::filesystem::is_directory(options.files[i], ec)) {
                continue;
            }
            const std::string root = AbsolutePath(options.files[i]);
            std::string error;
            if (!m_pWatch->Add(root, error)) {
                m_err << "reelsmith-cli: " << EscapeControlCharacters(error) << "\n";
                return EXIT_SOME_FAILED;
            }
            m_watchProfiles[root] = fileProfiles[i];
        }
        if (m_watchProfiles.empty()) {
            m_err << "reelsmith-cli: --watch needs a folder to watch among the sources\n";
            return EXIT_USAGE;
        }
    }
    // Files go in as the window adds them; a folder stands for the videos in its tree (the
    // output folder, when it lies inside, left out). Rows hold full paths, as the window's
    // file dialog gives them: the converter reads the source from its own folder's script.
    std::vector<Source> sources;
    for (std::size_t i = 0; i < options.files.size(); ++i) {
        // Each source is expanded alone so that its results stay paired with fileProfiles[i]; the
        // output folder is passed so that it is left out.
        const std::vector<SourceFile> found = ExpandSourcePaths({options.files[i]}, folder);
        std::error_code ec;
        // An empty folder only draws a note: other sources may still give rows, and under --watch
        // an empty folder is expected.
        if (found.empty() && !options.watch &&
            std::filesystem::is_directory(options.files[i], ec)) {
            m_err << "reelsmith-cli: no video in the folder \""
                  << EscapeControlCharacters(options.files[i]) << "\"\n";
        }
        const bool isFolder = std::filesystem::is_directory(options.files[i], ec);
        for (const SourceFile& file : found) {
            std::string subfolder;
            if (m_bKeepTree) {
                // A file found in a folder keeps its place below that folder; a file named
                // directly keeps its folder only when it lies inside the working folder.
                subfolder = isFolder ? file.subfolder : RelativeFolderOf(file.path);
            }
            sources.push_back({AbsolutePath(file.path), fileProfiles[i], subfolder});
        }
    }
    // AddSources answers false only when a stop came while adding.
    if (!AddSources(sources, stopRequested)) {
        if (m_pReport != nullptr) {
            // No row was made: a reader of the lines still learns that the batch ended.
            JsonLinesReport::Counts counts;
            // Every source counts as not converted, since no row was made.
            counts.notConverted = static_cast<int>(sources.size());
            m_pReport->BatchEnd(counts, EXIT_SOME_FAILED);
        }
        return EXIT_SOME_FAILED;
    }
    // Sources the list did not take as rows count as rejected: 5 sources and 3 rows give 2.
    m_nRejected = static_cast<int>(sources.size()) - m_list.RowCount();
    m_bSomeRejected = m_nRejected != 0;
    m_face.SetSomeRejected(m_bSomeRejected);
    if (m_list.RowCount() == 0) {
        m_bBatchCounted = false;
        if (IsWatching()) {
            // Nothing to convert yet: what could not be read is told, and the first batch
            // starts with the first file that arrives.
            m_bBatchCounted = !m_bSomeRejected;
            // With no rejections the batch is marked counted, so CountRows tells nothing. With
            // rejections it tells them now. -1 keeps the caller waiting for arrivals.
            CountRows(-1);
            return -1;
        }
        // Without a watch, an empty batch ends the run with exit 1 after its counts are told.
        CountRows(EXIT_SOME_FAILED);
        return EXIT_SOME_FAILED;
    }
    return BeginBatch();
}

bool CliApplication::AddSources(const std::vector<Source>& sources,
                                const std::function<bool()>& stopRequested) {
    // Sources are taken in runs that share a profile: profiles A, A, B, A give three runs, each
    // chosen and added in turn, so the sources keep their order.
    for (std::size_t first = 0; first < sources.size();) {
        std::size_t last = first;
        while (last < sources.size() && sources[last].profile == sources[first].profile) {
            ++last;
        }
        // A profile chosen with no row selected, then the files of that profile.
        if (m_list.SelectedRow() >= 0) {
            m_list.OnRowDeselected(m_list.SelectedRow());
        }
        m_list.OnProfileChosen(sources[first].profile);
        std::vector<std::string> paths;
        std::vector<std::string> subfolders;
        for (std::size_t i = first; i < last; ++i) {
            paths.push_back(sources[i].path);
            subfolders.push_back(sources[i].subfolder);
        }
        // The files are probed on every core; a stop is asked for before each file is put
        // in, so that a stop while many files are probed ends the adding.
        bool stopped = false;
        // stopped stays true once set, so stopRequested is not asked again; an empty stopRequested
        // never stops.
        m_list.AddFiles(paths, subfolders, [&] {
            stopped = stopped || (stopRequested && stopRequested());
            return stopped;
        });
        // A stop in any run ends the whole adding; rows from earlier runs stay in the list.
        if (stopped) {
            m_err << "reelsmith-cli: stopped while adding files; nothing was converted\n";
            return false;
        }
        first = last;
    }
    return true;
}

int CliApplication::BeginBatch() {
    // The rows are printed before the settings are applied to their profiles.
    m_face.PrintRows();
    for (int i = 0; i < m_list.RowCount(); ++i) {
        // The --set pairs go, in order, onto each row's own profile that has the key. Their
        // results are not checked again, since StartConvert already tried every pair on copies.
        for (const auto& [key, value] : m_settings) {
            if (HasOption(*m_list.Profile(i), key)) {
                ApplyOptionSetting(*m_list.Profile(i), key, value);
            }
        }
    }
    BatchSettings settings;
    settings.outputFolder = m_szOutputFolder;
    settings.replaceExisting = m_bReplaceExisting;
    settings.goOnAfterFailure = !m_bStopOnFailure;
    settings.skipExisting = m_bSkipExisting;
    settings.parallelRows = m_nJobs;
    if (m_pReport != nullptr) {
        std::vector<JsonLinesReport::Row> rows;
        for (int i = 0; i < m_list.RowCount(); ++i) {
            const CProfile* profile = m_list.ReadProfile(i);
            // A row whose profile cannot be read is reported with an empty profile name.
            rows.push_back({m_list.SourceFile(i), profile != nullptr ? profile->szName : "",
                            m_list.SourceSeconds(i)});
        }
        m_pReport->BatchStart(rows, m_nJobs, m_szOutputFolder);
    }
    // Cleared so that CountRows counts this batch when it ends; a batch that fails to start is
    // marked counted instead, so it is never told.
    m_bBatchCounted = false;
    if (!m_worker.StartBatch(settings)) {
        m_bBatchCounted = true;
        return EXIT_SOME_FAILED;
    }
    // -1: the batch now runs on the worker's thread.
    return -1;
}

void CliApplication::CollectArrivals(int timeoutMs) {
    if (m_pWatch == nullptr) {
        return;
    }
    for (const platform::FolderWatch::Arrival& arrival : m_pWatch->Wait(timeoutMs)) {
        // Only video names that are not hidden are taken.
        if (!IsVideoFileName(arrival.path) || IsHiddenName(arrival.path)) {
            continue;
        }
        // A file already waiting is not queued twice; rows of a running batch are not checked
        // here.
        const bool queued = std::any_of(m_queued.begin(), m_queued.end(),
                                        [&](const Source& s) { return s.path == arrival.path; });
        if (queued) {
            continue;
        }
        std::string subfolder;
        if (m_bKeepTree) {
            // The file's folder relative to the watched root: root "/w" and "/w/a/b/c.mp4" give
            // "a/b", while "/w/c.mp4" gives ".", which becomes "".
            subfolder = std::filesystem::path(arrival.path)
                            .parent_path()
                            .lexically_relative(arrival.root)
                            .lexically_normal()
                            .string();
            subfolder = subfolder == "." ? std::string() : subfolder;
        }
        m_queued.push_back({arrival.path, m_watchProfiles[arrival.root], subfolder});
    }
}

bool CliApplication::StartQueuedBatch() {
    // Never while a batch runs; the caller tries again later.
    if (m_worker.IsBusy()) {
        return false;
    }
    // The batch that ended is told and counted, and its rows make room for the next.
    m_worker.Wait();
    CountRows(-1);
    // The ended batch is counted even when nothing is queued, so its end is told at once.
    if (m_queued.empty() || m_pWatch == nullptr) {
        return false;
    }
    // The rows and the face's record of them are cleared before new rows go in.
    m_list.RemoveAll();
    m_face.ForgetRows();
    std::vector<Source> sources;
    // swap leaves m_queued empty, ready for files that arrive during the next batch.
    sources.swap(m_queued);
    // No stop callback: the adding always runs to the end.
    AddSources(sources, {});
    m_nRejected = static_cast<int>(sources.size()) - m_list.RowCount();
    // Every arrival was rejected: the rejection is counted and told as a batch of its own, and no
    // batch starts.
    if (m_list.RowCount() == 0) {
        m_bBatchCounted = false;
        CountRows(-1);
        return false;
    }
    return BeginBatch() == -1;
}

void CliApplication::CountRows(int exitStatus) {
    // Each batch is counted at most once; BeginBatch clears the flag for the next one.
    if (m_bBatchCounted) {
        return;
    }
    m_bBatchCounted = true;
    JsonLinesReport::Counts counts;
    counts.rejected = m_nRejected;
    counts.completed = m_face.CountRows(RowState::Completed);
    counts.skipped = m_face.CountRows(RowState::Skipped);
    counts.stopped = m_face.CountRows(RowState::Stopped);
    counts.failed = m_face.CountRows(RowState::Fail);
    counts.aborted = m_face.CountRows(RowState::Abort);
    counts.incomplete = m_face.CountRows(RowState::Incomplete);
    // Rows in no ended state are the rest: 10 rows with 6 completed, 1 skipped and 2 failed leave
    // 1 not converted.
    counts.notConverted = m_list.RowCount() - counts.completed - counts.skipped - counts.stopped -
                          counts.failed - counts.aborted - counts.incomplete;
    // Sticky across the batches of a watch; stopped and aborted rows do not set it.
    m_bAnyFailed =
        m_bAnyFailed || counts.failed != 0 || counts.incomplete != 0 || counts.rejected != 0;
    // Rejections belong to one batch only.
    m_nRejected = 0;
    if (m_pReport != nullptr) {
        m_face.ReportRowsNotEnded();
        // A negative status gives the watch's own: 1 once anything has failed so far, else 0.
        const int status =
            exitStatus >= 0 ? exitStatus : (m_bAnyFailed ? EXIT_SOME_FAILED : EXIT_ALL_COMPLETED);
        m_pReport->BatchEnd(counts, status);
    }
}

void CliApplication::ReportAsJsonLines(std::ostream& out) {
    // m_pReport owns the report; the face only points at it.
    m_pReport = std::make_unique<JsonLinesReport>(out);
    m_face.SetReport(m_pReport.get());
}

int CliApplication::FinishConvert() {
    // Waits for the worker's thread first so that the row states are final.
    m_worker.Wait();
    if (m_bWatchMode) {
        // A watch ends well when nothing failed: a stop is how it is ended.
        CountRows(-1);
        return m_bAnyFailed ? EXIT_SOME_FAILED : EXIT_ALL_COMPLETED;
    }
    // Without a watch, only completed and skipped rows count as done; a stopped, failed or
    // unconverted row, or any rejected source, gives exit 1.
    const int done = m_face.CountRows(RowState::Completed) + m_face.CountRows(RowState::Skipped);
    const bool all = !m_bSomeRejected && done == m_list.RowCount();
    const int exitStatus = all ? EXIT_ALL_COMPLETED : EXIT_SOME_FAILED;
    CountRows(exitStatus);
    return exitStatus;
}

int CliApplication::WatchEndStatus() const {
    bool failed = m_bAnyFailed || m_nRejected != 0;
    // While the current batch is not yet counted, its failed rows count too, without counting the
    // batch.
    if (!m_bBatchCounted) {
        failed = failed || m_face.CountRows(RowState::Fail) != 0;
    }
    return failed ? EXIT_SOME_FAILED : EXIT_ALL_COMPLETED;
}

void CliApplication::Abandon() {
    // The face is silenced before the worker is abandoned, so nothing the worker does while ending
    // is printed.
    m_face.Silence();
    m_worker.Abandon();
}
