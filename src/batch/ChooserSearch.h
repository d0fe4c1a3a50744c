#pragma once

#include <string>
#include <vector>

// The profile chooser's search for a row's profile: the first entry whose text begins with
// prefix, without regard to case, looking from the second entry on and then at the first.
// -1 when no entry begins so.
int FindChooserEntry(const std::vector<std::string>& entries, const std::string& prefix);
