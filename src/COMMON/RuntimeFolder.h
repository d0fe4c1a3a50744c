#pragma once

#include <string>

// Where the program writes its runtime files (config.ini, edit.avs, trace.log), with a
// trailing '/': the program folder when it is writable (a portable copy), otherwise the
// user's state folder $XDG_STATE_HOME/reelsmith (default ~/.local/state/reelsmith),
// created on first use. REELSMITH_RUNTIME_DIR, when set to an absolute folder, takes the
// place of both (several copies of the program side by side, each with its own files).
std::string GetRuntimeFolder();

// The folder itself when this process may write there, otherwise the user's state folder
// (created on first use).
std::string WritableFolderOrStateFolder(const std::string& folder);

// The user's state folder for Reelsmith, with a trailing '/', whether or not it exists.
std::string GetUserStateFolder();
