#pragma once
// The conversion job: one per task-list row. A plain record of fixed-size text
// buffers so that an encoder can copy the parameter and media blocks wholesale.

#include <cstddef>
#include <cstdint>

class CProfile;

// Capacities. Long texts and command-line sized fields hold 1024 characters; paths hold
// any Linux path (PATH_MAX is 4096 including the terminating zero).
constexpr std::size_t kLongTextSize = 1025;
constexpr std::size_t kShortTextSize = 256;
constexpr std::size_t kPathTextSize = 4097;

// Block 1: conversion parameters, defaulted and refilled from the profile for every run.
struct ConvertParameters {
    char szVideoCodec[kLongTextSize];
    char szTitle[kLongTextSize];
    std::int32_t nVideoBitRate;
    double dFrameRate;
    double dTotalSeconds;
    char szAspect[kShortTextSize];
    std::int32_t nWidth;
    std::int32_t nHeight;
    char szAudioCodec[kLongTextSize];
    double dAudioBitRate;
    double dSampleRate;
    std::int32_t nChannels;
    std::int32_t nVolume;
    char szAuthor[kShortTextSize];
    char szAlbum[kShortTextSize];
    char szCopyright[kShortTextSize];
    char szComment[kShortTextSize];
};

// Block 2: what the probe found out about the source, plus the two paths.
struct MediaInformation {
    std::int32_t nSrcVideoBitRate;
    double dSrcFrameRate;
    double dSrcDuration;
    std::int32_t nSrcWidth;
    std::int32_t nSrcHeight;
    double dSrcAudioBitRate;
    double dSrcSampleRate;
    std::int32_t nSrcChannels;
    char szSourceFile[kPathTextSize];
    char szTargetFile[kPathTextSize];
    std::int32_t bHasVideo;
    std::int32_t bHasAudio;
    std::int32_t bUseAviSynth;
};

// The fields are reachable by their own names (job.szVideoCodec, job.dSrcDuration) while
// the two blocks stay separately copyable: an encoder's private copy takes both blocks and
// never the profile pointer.
struct ConvertJob : ConvertParameters, MediaInformation {
    CProfile* pProfile;
    // Why the last conversion of this job failed, in the converter's words; empty after a
    // conversion that succeeded.
    char szFailReason[kLongTextSize];
    // The last conversion read damaged input (ffmpeg said so): 1, else 0.
    std::int32_t bDamagedInput;
};

// Both blocks of a job, without the profile: what an encoder keeps for itself.
struct ConvertJobCopy : ConvertParameters, MediaInformation {};

inline void CopyJobBlocks(const ConvertJob& from, ConvertJobCopy& to) {
    static_cast<ConvertParameters&>(to) = static_cast<const ConvertParameters&>(from);
    static_cast<MediaInformation&>(to) = static_cast<const MediaInformation&>(from);
}
