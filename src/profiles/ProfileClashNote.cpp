/*
 * Joins the first clash with a count of the rest, so three clashes give "Note: <first> (and 2
 * more)".
 */
#include "profiles/ProfileClashNote.h"

std::string ProfileClashNote(const std::vector<std::string>& clashes) {
    if (clashes.empty()) {
        return {};
    }
    std::string note = "Note: " + clashes.front();
    if (clashes.size() == 2) {
        note += " (and 1 more)";
    } else if (clashes.size() > 2) {
        note += " (and " + std::to_string(clashes.size() - 1) + " more)";
    }
    return note;
}
