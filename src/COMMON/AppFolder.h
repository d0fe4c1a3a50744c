#pragma once

#include <string>

// The program folder: the running program file's folder with its trailing '/'. The
// converter, the profiles and the runtime files are found through it.
std::string GetAppFolder();
