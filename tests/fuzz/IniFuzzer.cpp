// Fuzzes the INI reader and writer: any text parses, reads and prints back unchanged, and a
// value that was stored reads back exactly.

#include "platform/IniDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::IniDocument document = platform::IniDocument::parse(text);
    if (document.text() != text) {
        std::abort();
    }
    for (const char* section : {"Main", "Parameter", "Config", ""}) {
        for (const std::string& key : document.keyNames(section)) {
            if (!document.value(section, key)) {
                std::abort();
            }
        }
    }
    // Use the first line's bytes as a section, key and value to store.
    const std::string_view line = text.substr(0, text.find('\n'));
    const std::string_view key = line.substr(0, line.size() / 2);
    const std::string_view value = line.substr(line.size() / 2);
    if (document.setValue("Config", key, "v") && !document.value("Config", key)) {
        std::abort();
    }
    if (document.setValue(key, "Output", value)) {
        const platform::IniDocument reread = platform::IniDocument::parse(document.text());
        if (reread.value(key, "Output") != std::string(value)) {
            std::abort();
        }
    }
    return 0;
}
