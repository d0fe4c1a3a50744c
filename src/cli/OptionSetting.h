#pragma once

#include <string>

class CProfile;

// Changes one option of a profile as the option editor would let the user: only an option
// the profile has, not a read-only one, and for a fixed choice list only one of its
// choices. Answers an empty text when the value was set, otherwise why it was not.
std::string ApplyOptionSetting(CProfile& profile, const std::string& key, const std::string& value);
