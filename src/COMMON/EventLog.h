#pragma once
// The engine's diagnostics: one entry per report in the system log under the source
// "Reelsmith", and the formats and values of every report the engine writes.

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int EVENTLOG_ERROR_TYPE = 1;
constexpr int EVENTLOG_INFORMATION_TYPE = 4;

constexpr const char* EVENT_SOURCE_NAME = "Reelsmith";
constexpr std::uint32_t EVENT_ID_ERROR = 1;
constexpr std::uint32_t EVENT_ID_COMMAND_LINE = 3;

// Writes one entry; the text is the single insertion string, or none when null.
// Answers 1 when the entry was handed to the log, 0 when the log could not be opened.
std::int32_t WriteEventLog(int nType, std::uint32_t nEventId, const char* pszText);

// Report buffers: error texts are composed into zero-filled buffers of this size, so a
// longer text is cut to one less character.
constexpr std::size_t REPORT_BUFFER_SIZE = 256;
constexpr std::size_t RUNNER_REPORT_BUFFER_SIZE = 1024;

// Composes a printf-style report into a zero-filled buffer of `bufferSize` bytes.
std::string ComposeReport(std::size_t bufferSize, const char* pszFormat, ...)
    __attribute__((format(printf, 2, 3)));

// Reporter formats and values.
namespace EventReport {
// Facade.
constexpr const char* FACADE_MODULE = "COMMON/CTavixMediaCntl";
constexpr const char* NULL_JOB_FORMAT = "Module:%s,Line:%d,pointer is NULL ";
constexpr int NULL_JOB_LINE = 115;
constexpr const char* CONVERT_RAISED_FORMAT = "Module:%s,Line:%d,bDoConvert raise exception";
constexpr int CONVERT_RAISED_LINE = 181;
// Ffmpeg driver.
constexpr const char* FFMPEG_MODULE = "COMMON/CFfmpegEncoder";
constexpr const char* PREPARE_RAISED_FORMAT =
    "Module:%s,Line:%d,Unable to get output video convert interface";
constexpr int PREPARE_RAISED_LINE = 460;
constexpr const char* PROBE_RAISED_FORMAT = "Module:%x,bGetMediaFileContent raise exception";
constexpr unsigned FFMPEG_MODULE_NUMBER = 16776961; // printed by %x as ffff01
constexpr const char* OUTPUT_LINE_FORMAT = "Module:%x,Line:%s,Error Info :%s";
constexpr const char* OUTPUT_LINE_PLACE = "PostMessage";
// Process runner.
constexpr const char* RUNNER_READ_FAILED_FORMAT = "Module:%s,Line:%s,Error Info :%s";
constexpr const char* RUNNER_MODULE = "CFFMPEGENCODER";
constexpr const char* RUNNER_PLACE = "PostMessage";
} // namespace EventReport
