/*
 * Sets one option of a profile by its key. It walks the profile's linked list of entries and
 * checks, as the option editor does, that the option exists, is not read-only and, for a fixed
 * list, gets one of its choices.
 */
#include "cli/OptionSetting.h"

#include "cli/OptionChoices.h"
#include "profiles/CProfile.h"
#include "profiles/OptionInfo.h"

#include <algorithm>

std::string ApplyOptionSetting(CProfile& profile, const std::string& key,
                               const std::string& value) {
    // The first entry with a matching key decides, and later entries with the same key are never
    // reached.
    for (COptionEntry* e = profile.pFirst; e != nullptr; e = e->pNext) {
        if (e->szKey != key) {
            continue;
        }
        if (!IsOptionEditable(*e)) {
            return "the option \"" + key + "\" is read-only in the profile \"" + profile.szName +
                   "\"";
        }
        if (e->nKind == OPTION_KIND_FIXED_LIST) {
            const std::vector<std::string> choices = OptionChoices(*e);
            // A fixed list with no choices accepts any value. Otherwise the match must be exact:
            // with choices "a" and "b", the value "c" gives "takes one of: a, b".
            if (!choices.empty() &&
                std::find(choices.begin(), choices.end(), value) == choices.end()) {
                std::string list;
                for (const std::string& c : choices) {
                    list += (list.empty() ? "" : ", ") + c;
                }
                return "the option \"" + key + "\" takes one of: " + list;
            }
        }
        e->szValue = value;
        return {};
    }
    // This is reached only when no entry has the key.
    return "the profile \"" + profile.szName + "\" has no option \"" + key +
           "\" (see --show-profile)";
}
