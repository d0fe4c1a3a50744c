#pragma once

#include <cstdint>

// Editor kinds of an option.
constexpr std::int32_t OPTION_KIND_TEXT = 0;
constexpr std::int32_t OPTION_KIND_EDITABLE_LIST = 1;
constexpr std::int32_t OPTION_KIND_FIXED_LIST = 2;

// Groups of an option in the editor, derived from its flags.
constexpr std::int32_t OPTION_GROUP_VIDEO = 1;
constexpr std::int32_t OPTION_GROUP_AUDIO = 2;
constexpr std::int32_t OPTION_GROUP_GENERAL = 3;

// Flag bits the program acts on.
constexpr std::uint32_t OPTION_FLAG_HAS_VALUE = 0x1;
constexpr std::uint32_t OPTION_FLAG_SWITCH = 0x2;
constexpr std::uint32_t OPTION_FLAG_VIDEO = 0x10;
constexpr std::uint32_t OPTION_FLAG_AUDIO = 0x20;

// One row of the option catalogue. Texts are null where the row has none.
struct OptionInfo {
    const char* szKey;
    std::uint32_t nFlags;
    const char* szHelp;
    const char* szDisplayName;
    std::int32_t nOrder;
    std::int32_t nKind;
    const char* const* pszChoices;
    std::int32_t nChoiceCount;
};

// 1 video when 0x10 is set, else 2 audio when 0x20 is set, else 3 general.
constexpr std::int32_t OptionGroupFromFlags(std::uint32_t flags) {
    if ((flags & OPTION_FLAG_VIDEO) != 0) {
        return OPTION_GROUP_VIDEO;
    }
    if ((flags & OPTION_FLAG_AUDIO) != 0) {
        return OPTION_GROUP_AUDIO;
    }
    return OPTION_GROUP_GENERAL;
}
