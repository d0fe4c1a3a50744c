#pragma once

#include "profiles/CProfile.h"

#include <map>
#include <string>
#include <vector>

// Releases a profile made with new (null is allowed).
void FreeProfile(CProfile* profile);

// The profiles the program offers: the name table from display name to profile file, the
// names in chooser order, the current profile name and the viewing copy of that profile.
// A front end binds its chooser to ProfileNames().
class CProfilePanel {
public:
    // A profile's display name is cut to this many characters.
    static constexpr std::size_t NAME_BUFFER = 300;

    CProfilePanel() = default;
    ~CProfilePanel();
    CProfilePanel(const CProfilePanel&) = delete;
    CProfilePanel& operator=(const CProfilePanel&) = delete;

    // Rebuilds the name table and the chooser list from the "*.pf" files in folder (sorted
    // by file name), then selects the first name and loads it as the viewing copy.
    void ListProfiles(const std::string& folder);

    // Loads the named profile into profile; 0 when the name is empty or profile is null.
    // A name that is not listed or a file that cannot be read gives an empty profile and 1.
    int bLoadProfile(const std::string& name, CProfile* profile) const;

    // Releases old (when given) and stores a newly loaded profile in *place; without a place
    // the new profile becomes the viewing copy, replacing and releasing the previous one.
    void SelectProfile(bool editable, const std::string& name, CProfile* old, CProfile** place);

    const std::vector<std::string>& ProfileNames() const { return m_profileNames; }
    // One sentence for each profile file whose name an earlier file had already (a user's
    // profile named as a shipped one): the later file takes the name.
    const std::vector<std::string>& NameClashes() const { return m_nameClashes; }
    const std::map<std::string, std::string>& NameTable() const { return m_nameTable; }
    const std::string& CurrentProfileName() const { return m_szCurrentProfileName; }
    void SetCurrentProfileName(const std::string& name) { m_szCurrentProfileName = name; }
    CProfile* ViewingProfile() const { return m_pViewingProfile; }
    bool IsViewingEditable() const { return m_bViewingEditable; }

private:
    std::map<std::string, std::string> m_nameTable;
    std::vector<std::string> m_profileNames;
    std::vector<std::string> m_nameClashes;
    std::string m_szCurrentProfileName;
    CProfile* m_pViewingProfile = nullptr;
    bool m_bViewingEditable = false;
};
