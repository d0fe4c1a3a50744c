#include "profiles/OptionParser.h"

#include "profiles/ConverterExtraOptions.h"
#include "profiles/OptionCatalogue.h"
#include "profiles/SplitText.h"

#include <string>

int bParseOption(std::string_view key, std::string_view valueText, COptionEntry* entry) {
    if (key.empty() || valueText.empty() || entry == nullptr) {
        return 0;
    }
    // A slot left by a rejected key is reused: start it afresh.
    *entry = COptionEntry{};
    entry->szKey = std::string(key);
    // A key the catalogue lacks gets the end row: a general text option with order 0.
    const OptionInfo* info = FindOptionInfo(key);
    entry->nKind = info->nKind;
    entry->nGroup = OptionGroupFromFlags(info->nFlags);
    const bool hasLabel = info->szDisplayName != nullptr && *info->szDisplayName != '\0';
    entry->szLabel = hasLabel ? std::string(info->szDisplayName) : std::string(key);
    entry->szHelp = info->szHelp != nullptr ? info->szHelp : "";
    if (entry->szHelp.empty()) {
        // Encoder settings outside the catalogue still get their explanation.
        entry->szHelp = ConverterExtraOptionHelp(key);
    }
    entry->nOrder = info->nOrder;
    entry->nFlags = info->nFlags;

    std::string rest(valueText);
    if (bSplitFirst(rest, ",", entry->szAccess) == 0) {
        return 0;
    }
    if (bSplitFirst(rest, ",", entry->szSpare) == 0) {
        return 0;
    }
    if (bSplitFirst(rest, ",", entry->szValue) == 0) {
        return 1;
    }
    const bool takesChoices =
        entry->nKind == OPTION_KIND_EDITABLE_LIST || entry->nKind == OPTION_KIND_FIXED_LIST;
    if (takesChoices && !rest.empty()) {
        entry->szChoicesText = rest;
        // The choices stand in one pair of brackets; a bracket left out (a hand-edited
        // profile) costs no choice its last character.
        std::string_view inner = rest;
        if (!inner.empty() && inner.front() == '{') {
            inner.remove_prefix(1);
        }
        if (!inner.empty() && inner.back() == '}') {
            inner.remove_suffix(1);
        }
        SplitText(std::string(inner), ",", entry->choices, 0, true, false, true, false);
    }
    return 1;
}
