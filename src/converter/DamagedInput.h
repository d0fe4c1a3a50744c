#pragma once
// Whether one of ffmpeg's message lines says that the input it reads is damaged or cut
// short (a file copied in part, a download that stopped, a disk error). ffmpeg goes on past
// such places and ends well, with a result shorter than the source claims to be.

#include <string_view>

bool IsDamagedInputMessage(std::string_view line);
