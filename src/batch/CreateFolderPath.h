#pragma once

#include <string>

// Makes the folder and its missing parents, each after its parent, and leaves the folder
// as the process's current directory (the converter runs there). Answers 0 when the last
// folder was created and entered, -1 otherwise (also when it existed already). A relative
// path without a '/' is never created.
int CreateFolderPath(const std::string& path);
