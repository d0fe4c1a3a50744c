/*
 * Renders a profile as text. A header gives its name, target, format and extension, then a section
 * follows for each of the General, Video and Audio groups. Each section lists that group's entries
 * in list order with label, key, value, a read-only mark, choices and help.
 */
#include "cli/ProfileDescription.h"

#include "batch/TaskList.h"
#include "cli/OptionChoices.h"
#include "profiles/CProfile.h"
#include "profiles/OptionInfo.h"

#include <sstream>

namespace {

void DescribeCategory(std::ostringstream& out, const CProfile& profile, std::int32_t group,
                      const char* title) {
    out << "\n" << title << "\n";
    for (const COptionEntry* e = profile.pFirst; e != nullptr; e = e->pNext) {
        // Each section walks the whole list and keeps one group's entries. An entry whose group is
        // none of the three is printed in no section.
        if (e->nGroup != group) {
            continue;
        }
        out << "  " << e->szLabel << " (" << e->szKey << ") = " << e->szValue;
        if (!IsOptionEditable(*e)) {
            out << "  [read-only]";
        }
        out << "\n";
        const std::vector<std::string> choices = OptionChoices(*e);
        if (!choices.empty()) {
            // Only a fixed list is marked "(only these)", since ApplyOptionSetting refuses other
            // values for it. An editable list's choices carry no mark.
            out << "      choices" << (e->nKind == OPTION_KIND_FIXED_LIST ? " (only these)" : "")
                << ": ";
            for (std::size_t i = 0; i < choices.size(); ++i) {
                out << (i ? ", " : "") << choices[i];
            }
            out << "\n";
        }
        if (!e->szHelp.empty()) {
            out << "      " << e->szHelp << "\n";
        }
    }
}

} // namespace

std::string DescribeProfile(const CProfile& profile) {
    std::ostringstream out;
    out << profile.szName << "\n";
    out << "  Target: " << TaskList::TargetText(&profile) << "   Format: " << profile.szFormat
        << "   Extension: " << profile.szExtName << "\n";
    // A section appears when the profile's stored count for its group is positive. The count is
    // read as stored, not counted again from the entries.
    if (profile.nGeneralCount > 0) {
        DescribeCategory(out, profile, OPTION_GROUP_GENERAL, "General");
    }
    if (profile.nVideoCount >= 1) {
        DescribeCategory(out, profile, OPTION_GROUP_VIDEO, "Video");
    }
    if (profile.nAudioCount >= 1) {
        DescribeCategory(out, profile, OPTION_GROUP_AUDIO, "Audio");
    }
    return out.str();
}
