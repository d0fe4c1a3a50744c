/*
 * Reads INI sections through the platform layer, applying the private-profile buffer limits to key
 * names and values.
 */
#include "profiles/CIniFile.h"

#include "platform/IniFileAccess.h"

bool CIniFile::bGetKeyNames(const std::string& section, std::vector<std::string>& names) const {
    names = platform::readIniKeyNames(m_szPath, section, KEY_NAMES_BUFFER);
    // An empty or missing section gives false.
    return !names.empty();
}

bool CIniFile::bReadSection(const std::string& section, ProfileTable& table) const {
    table.clear();
    // One read of the file serves the names and all their values.
    const platform::IniDocument document = platform::readIniFile(m_szPath);
    for (const std::string& key :
         platform::keyNamesThatFit(document.keyNames(section), KEY_NAMES_BUFFER)) {
        // A key without a value is stored as an empty string. Values are then cut to VALUE_BUFFER.
        const std::string value = document.value(section, key).value_or(std::string());
        table.set(key, platform::cutToBuffer(value, VALUE_BUFFER));
    }
    return !table.empty();
}
