/*
 * Works out which choices an option offers and whether it can be changed. The option setter and
 * the profile description both rely on these answers.
 */
#include "cli/OptionChoices.h"

#include "profiles/OptionCatalogue.h"

std::vector<std::string> OptionChoices(const COptionEntry& entry) {
    if (entry.nKind != OPTION_KIND_EDITABLE_LIST && entry.nKind != OPTION_KIND_FIXED_LIST) {
        return {};
    }
    // A non-empty choices text means the profile's own list is taken, and the catalogue is not
    // consulted.
    if (!entry.szChoicesText.empty()) {
        return entry.choices;
    }
    std::vector<std::string> choices;
    const OptionInfo* info = FindOptionInfo(entry.szKey);
    // Reads up to nChoiceCount catalogue entries and skips null slots.
    for (std::int32_t i = 0; info->pszChoices != nullptr && i < info->nChoiceCount; ++i) {
        if (info->pszChoices[i] != nullptr) {
            choices.emplace_back(info->pszChoices[i]);
        }
    }
    return choices;
}

bool IsOptionEditable(const COptionEntry& entry) {
    return entry.szAccess != "READONLY";
}
