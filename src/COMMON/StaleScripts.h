#pragma once
// Scripts a conversion writes into the runtime folder are named after the process that
// wrote them ("edit-<process>-<salt>-<count>.avs") and removed after their conversion. A
// program that was killed leaves its scripts behind; a later run removes them.

#include <functional>
#include <string>

// The process number in a script's file name; 0 when the name is not one of ours.
int ScriptOwnerOf(const std::string& fileName);

// Removes the scripts in `folder` whose process does not run any more (isRunning answers
// for a process number); answers how many were removed. A script is read once when its
// conversion starts, so one of a process of another machine sharing the folder is past use.
int RemoveStaleScripts(const std::string& folder, const std::function<bool(int)>& isRunning);
