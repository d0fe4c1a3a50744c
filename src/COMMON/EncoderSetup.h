#pragma once

#include "COMMON/ConvertJob.h"

#include <cstdint>

// Progress callback: percent (1..100) and the user pointer handed over in the set-up.
using ProgressCallback = void (*)(std::int32_t nPercent, void* pUser);

// Encoder kinds selected by nEncoderKind.
constexpr std::int32_t ENCODER_KIND_FFMPEG = 0;
constexpr std::int32_t ENCODER_KIND_REALMEDIA = 1;

// One per window (or terminal face); handed to every encoder the facade creates.
struct EncoderSetup {
    std::int32_t nMode;
    ProgressCallback pfnProgress;
    void* pUser;
    std::int32_t nEncoderKind;
    char szAppFolder[kPathTextSize];
};
