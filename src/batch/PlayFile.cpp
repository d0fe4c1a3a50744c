/*
 * Defines the one global that holds the path the preview plays.
 */
#include "batch/PlayFile.h"

std::string g_szPlayFile;
