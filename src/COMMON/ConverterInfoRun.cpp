/*
 * Asks the external converter program to describe a media file. The command line is built from the
 * program's folder and the quoted path, and the program runs with no input and with its errors
 * merged into its output. Each chunk of that output is parsed as it arrives, and the run is
 * stopped as soon as a positive length is read. A deadline and a kill after a grace period bound
 * the whole run.
 */
#include "COMMON/ConverterInfoRun.h"

#include "COMMON/AppFolder.h"
#include "platform/CommandLineSplitter.h"
#include "platform/process/ProcessRun.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kConverterName = "convert";
constexpr std::size_t kInfoChunk = 100;
// A converter that is still there once its answer is read gets this long to go.
constexpr std::chrono::milliseconds kExitGrace{2000};

} // namespace

// The converter name is appended to GetAppFolder's result as it is; when that result has a space
// or a tab, the whole word is wrapped in double quotes so that splitCommandLine keeps it as one
// argument.
std::string ConverterProgramWord() {
    std::string program = GetAppFolder() + kConverterName;
    if (program.find_first_of(" \t") != std::string::npos) {
        return "\"" + program + "\"";
    }
    return program;
}

void ReadInfoChunk(const char* pszChunk, std::int32_t* pnLength, std::int32_t* pnWidth,
                   std::int32_t* pnHeight, std::int32_t* pbVideo, std::int32_t* pbAudio) {
    // The locals start from the caller's values, so the fields that sscanf does not reach keep
    // them.
    int length = *pnLength, width = *pnWidth, height = *pnHeight, video = *pbVideo,
        audio = *pbAudio;
    // sscanf counts the leading fields that matched: "Duration:12 Width:640 Height:x" gives 2, so
    // length 12 and width 640 are stored; an empty chunk gives EOF, which is negative, so nothing
    // is stored.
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
    using platform::quoteCommandLineArgument;
    using platform::splitCommandLine;
    // With any output missing, nothing is started.
    if (pszPath == nullptr || pnLength == nullptr || pnWidth == nullptr || pnHeight == nullptr ||
        pbVideo == nullptr || pbAudio == nullptr) {
        return 0;
    }
    try {
        const std::string commandLine =
            programWord + " ffmpeg-converter -info " + quoteCommandLineArgument(pszPath, true);
        process::LaunchOptions options;
        options.argv = splitCommandLine(commandLine);
        // The child reads nothing: its input is already at its end.
        options.input = process::Stream::Null;
        // Anything the converter writes as an error joins the answer and is parsed too.
        options.error = process::Stream::Output;
        process::ProcessRun run(std::move(options));
        // Once the answer is read (or the time is up) the converter has nothing left to do.
        run.setStopPolicy(process::StopPolicy::killAfterGrace(kExitGrace));
        run.setDeadline(std::chrono::milliseconds(timeoutMs));
        process::StreamHandler answer;
        answer.readSize = kInfoChunk;
        // Each chunk is parsed from its own start; a field split across two chunks is not joined.
        // Answering false ends the reading once a length arrives.
        answer.onChunk = [&](std::string_view chunk) {
            const std::string text(chunk);
            ReadInfoChunk(text.c_str(), pnLength, pnWidth, pnHeight, pbVideo, pbAudio);
            if (*pnLength > 0) {
                run.stop();
                return false;
            }
            return true;
        };
        run.onOutput(std::move(answer));
        run.run();

        // With "Duration:0 Width:800 Height:600 Video:1", the length becomes 300 and 1 is
        // answered.
        if (*pnLength == 0 && *pbVideo == 1 && *pnWidth > 0 && *pnHeight > 0) {
            *pnLength = STILL_PICTURE_SECONDS;
        }
        return *pnLength > 0 ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
