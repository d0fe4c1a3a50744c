#pragma once
// The converter's own description of a file: `convert ffmpeg-converter -info "<path>"`
// answers "Duration:%d Width:%d Height:%d Video:%d Audio:%d" first.

#include <cstdint>
#include <string>

// Reads one chunk of the converter's answer from its first byte. Each field that matches is
// stored; the first that does not, and every field after it, keep their values.
void ReadInfoChunk(const char* pszChunk, std::int32_t* pnLength, std::int32_t* pnWidth,
                   std::int32_t* pnHeight, std::int32_t* pbVideo, std::int32_t* pbAudio);

// Runs the converter on the file and reads its answer in chunks of at most 100 bytes until
// a positive length arrives or the output ends. A picture with a size but no length counts
// as 300 seconds. Answers 1 when the length is positive. The run is bounded: a converter
// that keeps silent is ended after `timeoutMs`, and none is left behind.
std::int32_t RunConverterInfo(const char* pszPath, std::int32_t* pnLength, std::int32_t* pnWidth,
                              std::int32_t* pnHeight, std::int32_t* pbVideo, std::int32_t* pbAudio,
                              int timeoutMs = 15000);

// The same with the program named (the first word of the command line).
std::int32_t RunConverterInfoWith(const std::string& programWord, const char* pszPath,
                                  std::int32_t* pnLength, std::int32_t* pnWidth,
                                  std::int32_t* pnHeight, std::int32_t* pbVideo,
                                  std::int32_t* pbAudio, int timeoutMs);

// The converter program as the first word of a command line: quoted when its folder has a
// space or a tab in it.
std::string ConverterProgramWord();

// Length that a still picture stands for.
constexpr std::int32_t STILL_PICTURE_SECONDS = 300;
