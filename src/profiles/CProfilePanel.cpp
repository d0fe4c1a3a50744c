#include "profiles/CProfilePanel.h"

#include "profiles/CIniFile.h"
#include "profiles/OptionInfo.h"
#include "profiles/OptionParser.h"
#include "profiles/TextCompare.h"

#include "platform/IniFileAccess.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

void FreeProfile(CProfile* profile) {
    delete profile;
}

CProfilePanel::~CProfilePanel() {
    FreeProfile(m_pViewingProfile);
}

namespace {

// The profile files of a folder, sorted by file name so that the list does not depend on
// the order in which the file system hands out its entries.
std::vector<std::filesystem::path> profileFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        return files;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) {
            break;
        }
        const fs::path& path = it->path();
        std::error_code kindError;
        if (EqualsIgnoringCase(path.extension().string(), ".pf") &&
            fs::is_regular_file(path, kindError)) {
            files.push_back(path);
        }
    }
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });
    return files;
}

} // namespace

void CProfilePanel::ListProfiles(const std::string& folder) {
    m_nameTable.clear();
    m_profileNames.clear();
    m_nameClashes.clear();
    for (const std::filesystem::path& file : profileFiles(folder)) {
        const std::string name =
            platform::readIniString(file.string(), "Main", "Name", "", NAME_BUFFER);
        if (name.empty()) {
            continue;
        }
        // A later file with the same name takes over the name; both stay in the chooser.
        if (const auto earlier = m_nameTable.find(name); earlier != m_nameTable.end()) {
            m_nameClashes.push_back("the profile file \"" + file.filename().string() +
                                    "\" has the name \"" + name + "\" of \"" +
                                    std::filesystem::path(earlier->second).filename().string() +
                                    "\"; the file later in name order is used for it");
        }
        m_nameTable[name] = file.string();
        m_profileNames.push_back(name);
    }
    m_szCurrentProfileName = m_profileNames.empty() ? std::string() : m_profileNames.front();
    if (!m_szCurrentProfileName.empty()) {
        SelectProfile(false, m_szCurrentProfileName, nullptr, nullptr);
    }
}

int CProfilePanel::bLoadProfile(const std::string& name, CProfile* profile) const {
    if (name.empty() || profile == nullptr) {
        return 0;
    }
    const auto listed = m_nameTable.find(name);
    const std::string path = listed != m_nameTable.end() ? listed->second : std::string();
    profile->nVideoCount = 0;
    profile->nAudioCount = 0;
    profile->nGeneralCount = 0;
    profile->nTotal = 0;
    profile->pFirst = nullptr;
    profile->szPath = path;
    profile->szName = name;

    const CIniFile file(path);
    file.bReadSection("Main", profile->mainTable);
    file.bReadSection("Parameter", profile->parameterTable);
    profile->szSName = profile->mainTable.valueOf("SName");
    profile->szFormat = profile->mainTable.valueOf("Format");
    profile->szExtName = profile->mainTable.valueOf("ExtName");

    profile->entries.assign(profile->parameterTable.size(), COptionEntry{});
    std::size_t used = 0;
    // The keys are visited in file order; rejected keys leave their slot to the next one.
    for (const auto& [key, valueText] : profile->parameterTable) {
        COptionEntry& entry = profile->entries[used];
        if (bParseOption(key, valueText, &entry) == 0) {
            continue;
        }
        entry.pNext = nullptr;
        switch (entry.nGroup) {
        case OPTION_GROUP_VIDEO:
            ++profile->nVideoCount;
            break;
        case OPTION_GROUP_AUDIO:
            ++profile->nAudioCount;
            break;
        default:
            ++profile->nGeneralCount;
            break;
        }
        ++profile->nTotal;
        ++used;
    }
    // Any slot a rejected key wrote into but no later key reused is cleared again.
    for (std::size_t i = used; i < profile->entries.size(); ++i) {
        profile->entries[i] = COptionEntry{};
    }

    // Ascending order number; an entry goes in front of the first one whose order is
    // greater or equal, so among equals the one taken later stands first.
    for (std::size_t i = 0; i < used; ++i) {
        COptionEntry* entry = &profile->entries[i];
        COptionEntry** link = &profile->pFirst;
        while (*link != nullptr && (*link)->nOrder < entry->nOrder) {
            link = &(*link)->pNext;
        }
        entry->pNext = *link;
        *link = entry;
    }
    return 1;
}

void CProfilePanel::SelectProfile(bool editable, const std::string& name, CProfile* old,
                                  CProfile** place) {
    if (old != nullptr) {
        FreeProfile(old);
    }
    auto* profile = new CProfile();
    if (place != nullptr) {
        *place = profile;
        bLoadProfile(name, profile);
        return;
    }
    CProfile* previous = m_pViewingProfile;
    m_pViewingProfile = profile;
    m_bViewingEditable = bLoadProfile(name, profile) == 1 && editable;
    FreeProfile(previous);
}
