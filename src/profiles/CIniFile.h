#pragma once

#include "profiles/ProfileTable.h"

#include <cstddef>
#include <string>
#include <vector>

// One INI file read section by section with the private-profile limits.
class CIniFile {
public:
    // Room for a section's key names, each followed by a zero; names beyond are not seen.
    static constexpr std::size_t KEY_NAMES_BUFFER = 16384;
    // Room for one value with its terminating zero: longer values are cut to 999 characters.
    static constexpr std::size_t VALUE_BUFFER = 1000;

    CIniFile() = default;
    explicit CIniFile(std::string path) : m_szPath(std::move(path)) {}

    void SetPath(std::string path) { m_szPath = std::move(path); }
    const std::string& GetPath() const { return m_szPath; }

    // Clears names and fills them with the section's key names in file order; true when at
    // least one was found.
    bool bGetKeyNames(const std::string& section, std::vector<std::string>& names) const;
    // Clears the table and stores every key of the section with its value (empty default);
    // true when the table holds at least one entry afterwards.
    bool bReadSection(const std::string& section, ProfileTable& table) const;

private:
    std::string m_szPath;
};
