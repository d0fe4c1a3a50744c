#pragma once

#include <string>

// The file the preview plays: the source of the last row added. Used on the window's
// thread only.
extern std::string g_szPlayFile;
