#pragma once

#include <string_view>
#include <vector>

// The parent process id in the text of /proc/<pid>/stat, or -1 when the text is not of
// that form. The command name in brackets may itself hold spaces and brackets.
int ParseParentProcessId(std::string_view statText);

// Every live process below root (children, their children...), parents before children.
std::vector<int> ListDescendantProcesses(int root);

// Asks this process's own children to end (SIGTERM: a converter then abandons its
// conversion and removes its partial file) and waits until they are gone, at most `graceMs`.
// Answers whether all of them went.
bool AskChildProcessesToEnd(int graceMs);

// Ends every process below this one at once: they are stopped first, so that none can
// start another while the rest are ended, then killed. Safe only outside a signal handler.
void KillDescendantProcesses();
