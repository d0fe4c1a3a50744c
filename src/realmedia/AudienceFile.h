#pragma once
// The audience files in the folder "plugin1": one target audience per file (".audience"),
// read by the audience loader.
//
//   # comment
//   [audience]
//   name=56k Dial-up
//   [stream]
//   pluginType=videoStream
//   bitrate=26
//   ...
//
// Lines are trimmed; blank lines and lines starting with '#' are skipped. The file starts
// with the section "[audience]", which must give "name"; every "[stream]" section starts
// one stream and must give "pluginType". Values are kept as text.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using PropertyList = std::vector<std::pair<std::string, std::string>>;

struct AudienceDescription {
    std::string name;
    PropertyList properties; // of the audience, "name" included
    std::vector<PropertyList> streams;
};

// Answers nothing and sets `error` (with the line number) when the text breaks a rule.
std::optional<AudienceDescription> parseAudienceFile(std::string_view text, std::string& error);

// Every "*.audience" file of the folder, in byte order of the audience names. Fails (with
// `error`) when the folder cannot be listed, a file cannot be read or parsed, or two files
// name the same audience.
std::optional<std::vector<AudienceDescription>> readAudienceFolder(const std::string& folder,
                                                                   std::string& error);
