#pragma once
// Reading and writing INI files the way callers of the private-profile functions expect:
// answers are cut to the caller's buffer size (including the terminating zero), the default
// is given only for an absent key, and a write keeps every other line of the file.

#include "platform/IniDocument.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The parsed file; an empty document when the file is missing or cannot be read.
IniDocument readIniFile(const std::string& path);

// The key's value, or nothing when the file, section or key is absent.
std::optional<std::string> readIniValue(const std::string& path, const std::string& section,
                                        const std::string& key);

// The key's value, else the default; at most bufferSize - 1 characters either way.
std::string readIniString(const std::string& path, const std::string& section,
                          const std::string& key, const std::string& defaultValue,
                          std::size_t bufferSize);

// The section's key names in file order as far as they fit into a buffer of bufferSize
// characters, each followed by one zero and the list by one more; names beyond are not seen.
std::vector<std::string> readIniKeyNames(const std::string& path, const std::string& section,
                                         std::size_t bufferSize);

// The same cuts, on values already in hand (pure).
std::string cutToBuffer(const std::string& text, std::size_t bufferSize);
std::vector<std::string> keyNamesThatFit(const std::vector<std::string>& names,
                                         std::size_t bufferSize);

// Sets section/key to value, creating the file, the section or the key as needed. The new
// text replaces the file in one step (written beside it, then renamed), so a failed write
// never leaves a half-written file. False when the file could not be written or the names or
// value cannot be stored on one line.
bool writeIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value);

} // namespace platform
