#pragma once
// The in-process media probe on FFmpeg's libraries: length, picture and sound of a file.

#include <cstdint>

constexpr std::int32_t PROBE_OK = 0;
constexpr std::int32_t PROBE_FAILED = -1;

// Every output may be null and is then skipped; all are cleared to 0 first. The length is
// that of the longer of the video and audio streams; a still picture has no length. A
// missing, empty or unreadable file answers PROBE_FAILED.
std::int32_t ProbeMediaWithLibav(const char* pszPath, double* pdLength, std::int32_t* pbVideo,
                                 std::int32_t* pbAudio, double* pdFrameRate, std::int32_t* pnWidth,
                                 std::int32_t* pnHeight, std::int32_t* pnVideoBitRate,
                                 std::int32_t* pnAudioBitRate, std::int32_t* pnSampleRate,
                                 std::int32_t* pnChannels);
