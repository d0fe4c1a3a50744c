#include "COMMON/ConverterInfoRun.h"

#include "COMMON/AppFolder.h"
#include "platform/ChildProcess.h"
#include "platform/CommandLineSplitter.h"
#include "platform/Pipe.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kConverterName = "convert";
constexpr std::size_t kInfoChunk = 100;
// A converter that is still there once its answer is read gets this long to go.
constexpr int kExitGraceMs = 2000;

} // namespace

std::string ConverterProgramWord() {
    const std::string program = GetAppFolder() + kConverterName;
    if (program.find_first_of(" \t") != std::string::npos) {
        return "\"" + program + "\"";
    }
    return program;
}

void ReadInfoChunk(const char* pszChunk, std::int32_t* pnLength, std::int32_t* pnWidth,
                   std::int32_t* pnHeight, std::int32_t* pbVideo, std::int32_t* pbAudio) {
    int length = *pnLength, width = *pnWidth, height = *pnHeight, video = *pbVideo,
        audio = *pbAudio;
    const int matched = std::sscanf(pszChunk, "Duration:%d Width:%d Height:%d Video:%d Audio:%d",
                                    &length, &width, &height, &video, &audio);
    if (matched >= 1) {
        *pnLength = length;
    }
    if (matched >= 2) {
        *pnWidth = width;
    }
    if (matched >= 3) {
        *pnHeight = height;
    }
    if (matched >= 4) {
        *pbVideo = video;
    }
    if (matched >= 5) {
        *pbAudio = audio;
    }
}

std::int32_t RunConverterInfo(const char* pszPath, std::int32_t* pnLength, std::int32_t* pnWidth,
                              std::int32_t* pnHeight, std::int32_t* pbVideo, std::int32_t* pbAudio,
                              int timeoutMs) {
    return RunConverterInfoWith(ConverterProgramWord(), pszPath, pnLength, pnWidth, pnHeight,
                                pbVideo, pbAudio, timeoutMs);
}

std::int32_t RunConverterInfoWith(const std::string& programWord, const char* pszPath,
                                  std::int32_t* pnLength, std::int32_t* pnWidth,
                                  std::int32_t* pnHeight, std::int32_t* pbVideo,
                                  std::int32_t* pbAudio, int timeoutMs) {
    using namespace platform;
    if (pszPath == nullptr || pnLength == nullptr || pnWidth == nullptr || pnHeight == nullptr ||
        pbVideo == nullptr || pbAudio == nullptr) {
        return 0;
    }
    try {
        const std::string commandLine =
            programWord + " ffmpeg-converter -info " + quoteCommandLineArgument(pszPath, true);
        NativeHandle readEnd = kInvalidHandle, writeEnd = kInvalidHandle;
        if (!createPipe(readEnd, writeEnd)) {
            return 0;
        }
        // The child reads nothing: its input is a pipe that is already at its end.
        NativeHandle inputRead = kInvalidHandle, inputWrite = kInvalidHandle;
        if (!createPipe(inputRead, inputWrite)) {
            closeHandle(readEnd);
            closeHandle(writeEnd);
            return 0;
        }
        closeHandle(inputWrite);
        ChildStreams streams;
        streams.input = inputRead;
        streams.output = writeEnd;
        streams.error = writeEnd;
        const int pid = startChildProcess(commandLine, streams);
        const NativeHandle waitHandle = pid != 0 ? openProcessForWait(pid) : kInvalidHandle;
        closeHandle(writeEnd);
        closeHandle(inputRead);

        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0 || !waitForReadable(readEnd, static_cast<int>(left))) {
                break;
            }
            char chunk[kInfoChunk + 1] = {};
            std::size_t got = 0;
            const bool ok = readFromHandle(readEnd, chunk, kInfoChunk, got);
            chunk[got] = '\0';
            ReadInfoChunk(chunk, pnLength, pnWidth, pnHeight, pbVideo, pbAudio);
            if (*pnLength > 0 || !ok) {
                break;
            }
        }
        closeHandle(readEnd);
        if (pid != 0) {
            if (!waitForProcessExit(pid, waitHandle, kExitGraceMs)) {
                killProcess(pid, waitHandle);
                waitForProcessExit(pid, waitHandle, -1);
            }
            NativeHandle h = waitHandle;
            closeHandle(h);
        }

        if (*pnLength == 0 && *pbVideo == 1 && *pnWidth > 0 && *pnHeight > 0) {
            *pnLength = STILL_PICTURE_SECONDS;
        }
        return *pnLength > 0 ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
