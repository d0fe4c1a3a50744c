#pragma once
// Why a path given to the task list cannot be a source at all, found before anything tries
// to read it (a pipe or a device would keep a reader waiting), and the message that says so.

#include <string>

enum class SourceProblem {
    None,
    Missing,    // nothing of that name
    Folder,     // a folder
    NotRegular, // a pipe, a device, a socket
    Empty,      // a file of size 0
    Unreadable, // this user may not read it
    LinkLoop,   // a symbolic link that leads back to itself
    BrokenLink, // a symbolic link to nothing
    TooLong,    // a path longer than a task holds
};

SourceProblem CheckSource(const std::string& path);

// The words for a problem: "does not exist", "is a folder"...; empty for None.
std::string SourceProblemWords(SourceProblem problem);

// The message for a rejected source, naming it as `shownName` (its file name in the window,
// its full path on a terminal). Undecodable files keep their long-standing sentence, then
// say why and what to do.
std::string RejectedSourceMessage(const std::string& shownName, SourceProblem problem);
