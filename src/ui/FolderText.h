#pragma once

#include <string>

// A folder chosen with Browse as the output folder box shows it: one trailing '/' dropped,
// except that the root stays "/".
std::string ChosenFolderText(const std::string& path);
