/*
 * Parses script names of the form edit-<process>-<salt>-<count>.avs and deletes those whose
 * process the caller reports as gone. ScriptOwnerOf walks the name with two helpers, each
 * consuming a matched prefix of a string_view and failing at the first mismatch;
 * RemoveStaleScripts passes each folder entry's name through it.
 */
#include "COMMON/StaleScripts.h"

#include <cctype>
#include <filesystem>
#include <string_view>

namespace {

// Digits at the start of `text`, moved past; false when there are none.
bool TakeNumber(std::string_view& text, long long& number) {
    std::size_t length = 0;
    number = 0;
    // At most 12 digits are read, which keeps number far inside long long; a 13th digit makes the
    // take fail rather than split the number.
    while (length < text.size() && length < 12 &&
           std::isdigit(static_cast<unsigned char>(text[length])) != 0) {
        number = number * 10 + (text[length] - '0');
        ++length;
    }
    if (length == 0 ||
        (length < text.size() && std::isdigit(static_cast<unsigned char>(text[length])) != 0)) {
        return false;
    }
    text.remove_prefix(length);
    return true;
}

bool TakeText(std::string_view& text, std::string_view part) {
    if (text.substr(0, part.size()) != part) {
        return false;
    }
    text.remove_prefix(part.size());
    return true;
}

} // namespace

int ScriptOwnerOf(const std::string& fileName) {
    std::string_view text = fileName;
    long long owner = 0;
    long long salt = 0;
    long long count = 0;
    // Example: "edit-1234-7-2.avs" gives 1234; "edit-0-7-2.avs" or "edit-12-7-2.avs.bak" give 0,
    // so 0 stands for "not ours".
    if (!TakeText(text, "edit-") || !TakeNumber(text, owner) || !TakeText(text, "-") ||
        !TakeNumber(text, salt) || !TakeText(text, "-") || !TakeNumber(text, count) ||
        text != ".avs" || owner <= 0 || owner > 0x7fffffff) {
        return 0;
    }
    return static_cast<int>(owner);
}

int RemoveStaleScripts(const std::string& folder, const std::function<bool(int)>& isRunning) {
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // An error opening or stepping the folder ends the walk, answering the count so far.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const int owner = ScriptOwnerOf(it->path().filename().string());
        std::error_code kind;
        // isRunning is asked only for names that parse and are regular files.
        if (owner == 0 || !it->is_regular_file(kind) || isRunning(owner)) {
            continue;
        }
        std::error_code gone;
        removed += fs::remove(it->path(), gone) ? 1 : 0;
    }
    return removed;
}
