/*
 * Reads audience descriptions from ".audience" text files. parseAudienceFile reads one file line
 * by line: an [audience] section with the audience's own properties, then any number of [stream]
 * sections each opening a new property list. It then checks that a name and each stream's
 * pluginType are present. readAudienceFolder parses every such file in a folder and answers them
 * sorted by name, failing on the first unreadable or invalid file.
 */
#include "AudienceFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string_view trim(std::string_view text) {
    // Only space, tab and carriage return are trimmed; the carriage return lets files with CRLF
    // line ends read like LF ones.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Names are compared exactly, with case mattering, so "Name" and "name" are different properties.
const std::string* findValue(const PropertyList& list, const std::string& key) {
    for (const auto& [name, value] : list) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

} // namespace

std::optional<AudienceDescription> parseAudienceFile(std::string_view text, std::string& error) {
    AudienceDescription audience;
    enum class Section { None, Audience, Stream } section = Section::None;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        // Errors found while reading a line carry its 1-based number; the checks after the loop
        // reset lineNumber to 0 so that their message has no line prefix.
        error = lineNumber > 0 ? "line " + std::to_string(lineNumber) + ": " + why : why;
        return std::nullopt;
    };
    while (!text.empty()) {
        ++lineNumber;
        const auto end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        // A last line without a newline is still read, and a final newline adds no empty line.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // A '#' opens a comment only as the line's first non-blank character; elsewhere it is part
        // of the value.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line == "[audience]") {
            if (section != Section::None) {
                return fail("a second [audience] section");
            }
            section = Section::Audience;
            continue;
        }
        if (line == "[stream]") {
            if (section == Section::None) {
                return fail("[stream] before [audience]");
            }
            section = Section::Stream;
            audience.streams.emplace_back();
            continue;
        }
        if (line.front() == '[') {
            return fail("unknown section " + std::string(line));
        }
        // The key ends at the first '=', so a value may itself hold '=' and may be empty.
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            return fail("no '=' in \"" + std::string(line) + "\"");
        }
        const std::string key(trim(line.substr(0, equals)));
        const std::string value(trim(line.substr(equals + 1)));
        if (key.empty()) {
            return fail("empty property name");
        }
        if (section == Section::None) {
            return fail("property before [audience]");
        }
        // Once a [stream] has been opened, every later property goes to the newest stream; the
        // audience's own properties must all come before the first [stream].
        PropertyList& target =
            section == Section::Audience ? audience.properties : audience.streams.back();
        // A key given twice in the same section is an error, while the same key in different
        // sections is allowed.
        if (findValue(target, key) != nullptr) {
            return fail("property " + key + " given twice");
        }
        target.emplace_back(key, value);
    }
    lineNumber = 0;
    if (section == Section::None) {
        return fail("no [audience] section");
    }
    const std::string* name = findValue(audience.properties, "name");
    if (name == nullptr || name->empty()) {
        return fail("the audience has no name");
    }
    audience.name = *name;
    for (std::size_t i = 0; i < audience.streams.size(); ++i) {
        if (findValue(audience.streams[i], "pluginType") == nullptr) {
            // Streams are counted from 0 in this message, so the first [stream] is "stream 0".
            return fail("stream " + std::to_string(i) + " has no pluginType");
        }
    }
    return audience;
}

std::optional<std::vector<AudienceDescription>> readAudienceFolder(const std::string& folder,
                                                                   std::string& error) {
    namespace fs = std::filesystem;
    std::vector<AudienceDescription> audiences;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        error = "cannot list the audience folder " + folder + ": " + ec.message();
        return std::nullopt;
    }
    for (const fs::directory_entry& entry : it) {
        // The extension must be exactly ".audience" in lowercase; entries that cannot be checked,
        // or that are not regular files, are skipped quietly.
        if (entry.path().extension() != ".audience" || !entry.is_regular_file(ec)) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream content;
        if (in.is_open()) {
            content << in.rdbuf();
        }
        // An empty folder is not an error: it answers an empty list.
        if (!in.is_open() || in.bad()) {
            error = "cannot read " + entry.path().string();
            return std::nullopt;
        }
        std::string why;
        auto audience = parseAudienceFile(content.str(), why);
        if (!audience) {
            error = entry.path().string() + ", " + why;
            return std::nullopt;
        }
        audiences.push_back(std::move(*audience));
    }
    // Directory order is not relied on; sorting by name makes the result stable and places equal
    // names next to each other, so one pass over neighbours finds every duplicate.
    std::sort(
        audiences.begin(), audiences.end(),
        [](const AudienceDescription& a, const AudienceDescription& b) { return a.name < b.name; });
    for (std::size_t i = 1; i < audiences.size(); ++i) {
        if (audiences[i].name == audiences[i - 1].name) {
            error = "two audience files name \"" + audiences[i].name + "\"";
            return std::nullopt;
        }
    }
    return audiences;
}
