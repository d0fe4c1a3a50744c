#pragma once
// The encoder the converter hands a profile's codec name to: the converter's own
// translation of its classic codec names, asked directly so that both always agree.

#include <string>

// "mp3" → "libmp3lame", "aac" → "aac"; empty for "copy" and for a name the converter refuses.
std::string ConverterEncoderName(const std::string& codec);
