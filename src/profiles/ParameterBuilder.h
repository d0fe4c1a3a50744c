#pragma once

#include "COMMON/ConvertJob.h"
#include "profiles/CProfile.h"

#include <cstdint>
#include <string_view>

// Writes the parameter block's defaults (25 frames/s, 1200 kbit/s, width 240, 64 kbit/s
// audio, 44100 Hz, one channel, volume 256); touches no other field.
void InitJobDefaults(ConvertJob& job);

// Copies the values of the well-known options of the profile's chain into the job's typed
// fields. 0 (and nothing written) when either is null, else 1.
int bFillJobFromProfile(const CProfile* profile, ConvertJob* job);

// The steps before every conversion of a job, in their order: clear the parameter block,
// write the defaults, set the target path and the total length (the source's), then fill
// from the job's profile. Answers false, changing nothing, when the target would not fit
// its field.
bool PrepareJobForConversion(ConvertJob& job, std::string_view target);

// The leading decimal integer of text (blanks, sign, digits), 0 when there is none; clamped
// to the 32-bit range.
std::int32_t ReadLeadingInteger(std::string_view text);

// The leading decimal number of text (blanks, sign, digits, fraction, exponent), 0 when
// there is none. Independent of the locale.
double ReadLeadingReal(std::string_view text);
