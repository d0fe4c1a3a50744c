// Fuzzes bParseOption: the input is "key\nvalue text". An accepted entry needs two commas.

#include "profiles/OptionParser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t feed = input.find('\n');
    // Without a newline, the whole input is the value text and the key defaults to "vcodec".
    const std::string_view key = feed == std::string_view::npos ? "vcodec" : input.substr(0, feed);
    const std::string_view text = feed == std::string_view::npos ? input : input.substr(feed + 1);
    COptionEntry entry;
    const int accepted = bParseOption(key, text, &entry);
    // An accepted entry must come from text with at least two commas.
    if (accepted == 1 && std::count(text.begin(), text.end(), ',') < 2) {
        std::abort();
    }
    // An accepted entry must also have a group from 1 to 3 and a label that is not empty.
    if (accepted == 1 && (entry.nGroup < 1 || entry.nGroup > 3 || entry.szLabel.empty())) {
        std::abort();
    }
    return 0;
}
