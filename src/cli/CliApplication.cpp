#include "cli/CliApplication.h"

#include "COMMON/AppFolder.h"
#include "batch/AppSettings.h"
#include "cli/OptionSetting.h"
#include "cli/ProfileDescription.h"
#include "platform/FileAccess.h"
#include "profiles/OptionValueCheck.h"
#include "profiles/TextCompare.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <thread>

CliApplication::CliApplication(std::ostream& out, std::ostream& err, bool live)
    : m_out(out), m_err(err), m_list(m_facade, m_setup, m_profiles), m_face(m_list, out, err, live),
      m_worker(m_facade, m_setup, m_face) {
    m_list.SetView(&m_face);
    m_profiles.ListProfiles(GetAppFolder() + "outputset/");
}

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

int CliApplication::ListProfiles() {
    for (const std::string& name : m_profiles.ProfileNames()) {
        m_out << name << "\n";
    }
    return EXIT_ALL_COMPLETED;
}

int CliApplication::ShowProfile(const std::string& name) {
    const std::string listed = ResolveProfileName(name);
    if (listed.empty()) {
        m_err << "reelsmith-cli: unknown profile \"" << name
              << "\"; reelsmith-cli --list-profiles shows the names\n";
        return EXIT_USAGE;
    }
    CProfile profile;
    m_profiles.bLoadProfile(listed, &profile);
    m_out << DescribeProfile(profile);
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
    m_out << "\nOutput folder without -o: " << folder << "\n  (the \"Output\" setting of "
          << g_strConfigPath << ")\n";
    return EXIT_ALL_COMPLETED;
}

bool CliApplication::InitEngine() {
    m_setup = EncoderSetup{};
    m_setup.nEncoderKind = ENCODER_KIND_FFMPEG;
    const std::string folder = GetAppFolder();
    std::strncpy(m_setup.szAppFolder, folder.c_str(), sizeof m_setup.szAppFolder - 1);
    m_worker.BindProgress(m_setup);
    return m_facade.bInitEncoder(&m_setup) == 1;
}

namespace {

bool HasOption(const CProfile& profile, const std::string& key) {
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
    // Each file's profile by its listed name; the distinct ones in order of first use.
    std::vector<std::string> fileProfiles;
    std::vector<std::string> used;
    for (const std::string& given : options.fileProfiles) {
        const std::string listed = ResolveProfileName(given);
        if (listed.empty()) {
            m_err << "reelsmith-cli: unknown profile \"" << given
                  << "\"; reelsmith-cli --list-profiles shows the names\n";
            return EXIT_USAGE;
        }
        fileProfiles.push_back(listed);
        if (std::find(used.begin(), used.end(), listed) == used.end()) {
            used.push_back(listed);
        }
    }
    // The settings are tried on copies first, so that a mistake costs no probing. A setting
    // goes to every profile that has the option; one that none has is a mistake.
    for (const auto& [key, value] : options.settings) {
        if (const std::string expected = CheckOptionValue(key, value); !expected.empty()) {
            m_err << "reelsmith-cli: --set " << key << "=" << value << ": the option \"" << key
                  << "\" takes " << expected << "\n";
            return EXIT_USAGE;
        }
        std::string problem;
        bool anyHasIt = false;
        for (const std::string& name : used) {
            CProfile trial;
            m_profiles.bLoadProfile(name, &trial);
            if (!HasOption(trial, key)) {
                problem = problem.empty() ? ApplyOptionSetting(trial, key, value) : problem;
                continue;
            }
            anyHasIt = true;
            problem = ApplyOptionSetting(trial, key, value);
            if (!problem.empty()) {
                break;
            }
        }
        if (!problem.empty() && (!anyHasIt || problem.find("has no option") == std::string::npos)) {
            m_err << "reelsmith-cli: --set " << key << "=" << value << ": " << problem << "\n";
            return EXIT_USAGE;
        }
    }

    InitSettings();
    if (options.outputFolder.empty() && !g_strOutputFolderProblem.empty()) {
        m_err << "reelsmith-cli: " << g_strOutputFolderProblem << " (-o names one)\n";
        return EXIT_USAGE;
    }
    g_nNamingMode = options.overwrite ? 1 : 0;
    g_bShutdownWhenDone = options.shutdown ? 1 : 0;
    std::string folder =
        options.outputFolder.empty() ? std::string(g_szOutputFolder) : options.outputFolder;
    // The folder maker only creates absolute paths; a relative one means the working folder.
    if (!folder.empty()) {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
        if (!ec) {
            folder = absolute.string();
        }
    }
    m_face.SetOutputFolder(folder);

    if (!InitEngine()) {
        m_err << "reelsmith-cli: the conversion engine could not be set up\n";
        return EXIT_SOME_FAILED;
    }
    // Files go in as the window adds them: a profile chosen with no row selected, then the
    // files of that profile. Rows hold full paths, as the window's file dialog gives them:
    // the converter reads the source from its own folder's script.
    int added = 0;
    for (std::size_t first = 0; first < options.files.size();) {
        std::size_t last = first;
        std::vector<std::string> group;
        while (last < options.files.size() && fileProfiles[last] == fileProfiles[first]) {
            std::error_code ec;
            const std::filesystem::path absolute =
                std::filesystem::absolute(options.files[last], ec);
            group.push_back(ec ? options.files[last] : absolute.string());
            ++last;
        }
        if (m_list.SelectedRow() >= 0) {
            m_list.OnRowDeselected(m_list.SelectedRow());
        }
        m_list.OnProfileChosen(fileProfiles[first]);
        // One file at a time, so that a stop while many files are probed ends the adding.
        for (const std::string& file : group) {
            if (stopRequested && stopRequested()) {
                m_err << "reelsmith-cli: stopped while adding files; nothing was converted\n";
                return EXIT_SOME_FAILED;
            }
            added += m_list.AddFiles({file});
        }
        first = last;
    }
    m_nRejected = static_cast<int>(options.files.size()) - added;
    m_bSomeRejected = m_nRejected != 0;
    if (m_list.RowCount() == 0) {
        if (m_pReport != nullptr) {
            JsonLinesReport::Counts counts;
            counts.rejected = m_nRejected;
            m_pReport->BatchEnd(counts, EXIT_SOME_FAILED);
        }
        return EXIT_SOME_FAILED;
    }
    m_face.PrintRows();
    for (int i = 0; i < m_list.RowCount(); ++i) {
        for (const auto& [key, value] : options.settings) {
            if (HasOption(*m_list.Profile(i), key)) {
                ApplyOptionSetting(*m_list.Profile(i), key, value);
            }
        }
    }
    int jobs = options.jobs;
    if (jobs == 0) {
        jobs = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    }
    m_worker.SetParallelRows(jobs);
    m_worker.SetGoOnAfterFailure(!options.stopOnFailure);
    if (m_pReport != nullptr) {
        std::vector<JsonLinesReport::Row> rows;
        for (int i = 0; i < m_list.RowCount(); ++i) {
            const ConvertJob* job = m_list.Job(i);
            const CProfile* profile = m_list.Profile(i);
            rows.push_back({job != nullptr ? job->szSourceFile : "",
                            profile != nullptr ? profile->szName : "",
                            job != nullptr ? job->dSrcDuration : 0.0});
        }
        m_pReport->BatchStart(rows, jobs, folder);
    }
    if (!m_worker.StartBatch()) {
        return EXIT_SOME_FAILED;
    }
    return -1;
}

void CliApplication::ReportAsJsonLines(std::ostream& out) {
    m_pReport = std::make_unique<JsonLinesReport>(out);
    m_face.SetReport(m_pReport.get());
}

int CliApplication::FinishConvert() {
    m_worker.Wait();
    JsonLinesReport::Counts counts;
    counts.rejected = m_nRejected;
    counts.completed = m_face.CountRows(RowState::Completed);
    counts.stopped = m_face.CountRows(RowState::Stopped);
    counts.failed = m_face.CountRows(RowState::Fail);
    counts.aborted = m_face.CountRows(RowState::Abort);
    counts.notConverted =
        m_list.RowCount() - counts.completed - counts.stopped - counts.failed - counts.aborted;
    const bool all = !m_bSomeRejected && counts.completed == m_list.RowCount();
    const int exitStatus = all ? EXIT_ALL_COMPLETED : EXIT_SOME_FAILED;
    if (m_pReport != nullptr) {
        m_face.FlushReport();
        m_pReport->BatchEnd(counts, exitStatus);
    }
    return exitStatus;
}

void CliApplication::Abandon() {
    m_face.Silence();
    m_worker.Abandon();
}
