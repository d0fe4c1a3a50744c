#pragma once
// Names of target files: the output folder, the source's base name and the profile's
// extension, with "-" and a counter when that name is taken.

#include <string>

// folder + "/" (unless it ends with one) + the source's file name up to its last dot + "." +
// extension; empty when the file name has no dot.
std::string MakeTargetPath(const std::string& source, const std::string& folder,
                           const std::string& extension);

// MakeTargetPath without "." and the extension; empty when the file name has no dot.
std::string MakeTargetStem(const std::string& source, const std::string& folder);

// The first of folder/base.ext, folder/base-0.ext, folder/base-1.ext... that does not exist
// or is an empty file (which is reused). Empty when the file name has no dot.
std::string FindFreeTargetPath(const std::string& source, const std::string& folder,
                               const std::string& extension);
