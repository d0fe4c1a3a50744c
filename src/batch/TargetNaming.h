#pragma once
// Names of target files: the output folder, the source's base name and the profile's
// extension, with "-" and a counter when that name is taken.

#include <string>

// folder + "/" (unless it ends with one) + the source's file name up to its last dot (the
// whole name when it has no extension) + "." + extension; empty when the path names no file.
std::string MakeTargetPath(const std::string& source, const std::string& folder,
                           const std::string& extension);

// MakeTargetPath without "." and the extension.
std::string MakeTargetStem(const std::string& source, const std::string& folder);

// The first of folder/base.ext, folder/base-0.ext, folder/base-1.ext... that does not exist
// or is an empty file (which is reused). Empty when the path names no file.
std::string FindFreeTargetPath(const std::string& source, const std::string& folder,
                               const std::string& extension);

// The target a row is planned to get: MakeTargetPath when an existing file is replaced,
// else FindFreeTargetPath (when the row's conversion ends, another free name may be taken).
std::string PlannedTargetPath(const std::string& source, const std::string& folder,
                              const std::string& extension, bool replaceExisting);

// The hidden file a conversion writes before it is given the target's name: in the target's
// folder, "." + the target's name without its extension + "." + token + "." + extension.
// The token is unique to this process and call; every file a converter derives from the
// name (its own partial files) holds it too.
struct PendingTarget {
    std::string path;
    std::string token;
};
PendingTarget MakePendingTarget(const std::string& target);

// Removes every file in the folder of `pending.path` whose name holds its token.
void RemovePendingFiles(const PendingTarget& pending);

// Gives the finished file `finished` its name. With `replace`, the name is `wanted` and
// whatever stood there is replaced in one step. Otherwise nothing is ever replaced but an
// empty file: `wanted` when it is free, else the first free name of the free-name search
// for source, folder and extension, taken at this moment. Answers the name the file got, or
// empty with the reason in `error` (the finished file is then left where it was).
std::string PublishTarget(const std::string& finished, const std::string& wanted,
                          const std::string& source, const std::string& folder,
                          const std::string& extension, bool replace, std::string& error);
