/*
 * Turns a job's profile into typed conversion parameters. PrepareJobForConversion clears the job's
 * ConvertParameters part, writes defaults with InitJobDefaults, and sets the target path and total
 * length. Only then does bFillJobFromProfile overwrite fields from the profile's option chain;
 * writing the defaults afterwards would undo the profile. Numbers are read with ReadLeadingInteger
 * and ReadLeadingReal, and texts are copied with truncation into fixed-size char arrays.
 */
#include "profiles/ParameterBuilder.h"

#include "profiles/OptionInfo.h"
#include "profiles/TextCompare.h"

#include <charconv>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipBlanks(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' ||
                                text[at] == '\r' || text[at] == '\v' || text[at] == '\f')) {
        ++at;
    }
    return at;
}

std::size_t skipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && isDigit(text[at])) {
        ++at;
    }
    return at;
}

// Copies as much of value as fits, always zero-terminated.
template <std::size_t N> void copyText(char (&field)[N], std::string_view value) {
    // A 10-character value in a char[8] field keeps its first 7 characters.
    const std::size_t length = std::min(value.size(), N - 1);
    std::memcpy(field, value.data(), length);
    field[length] = '\0';
}

} // namespace

std::int32_t ReadLeadingInteger(std::string_view text) {
    std::size_t at = skipBlanks(text);
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // The magnitude stops growing at 2^31, so long digit runs cannot overflow and "-2147483648"
    // still fits. "99999999999" gives 2147483647, "-99999999999" gives -2147483648, and " 12abc"
    // gives 12.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        magnitude = std::min(magnitude * 10 + (text[at] - '0'), kLimit);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

double ReadLeadingReal(std::string_view text) {
    const std::size_t start = skipBlanks(text);
    std::size_t at = start;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    // Accepts "25", ".5" and "5."; a lone sign or "abc" has no digit and reads as 0.
    const std::size_t integerEnd = skipDigits(text, at);
    bool anyDigit = integerEnd > at;
    at = integerEnd;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fractionEnd = skipDigits(text, at + 1);
        anyDigit = anyDigit || fractionEnd > at + 1;
        at = fractionEnd;
    }
    if (!anyDigit) {
        return 0.0;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        const std::size_t exponentEnd = skipDigits(text, exponent);
        // An exponent without digits is left out, so "2e" and "2e+" read as 2.
        if (exponentEnd > exponent) {
            at = exponentEnd;
        }
    }
    std::string_view number = text.substr(start, at - start);
    // from_chars takes no leading '+'.
    if (number.front() == '+') {
        number.remove_prefix(1);
    }
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large a number reads as the largest finite one; too small as zero.
        const bool large = number.find("e-") == std::string_view::npos &&
                           number.find("E-") == std::string_view::npos;
        // The sign of the exponent tells overflow from underflow: "1e-999" holds "e-" and gives 0,
        // while "-1e999" gives minus the largest double.
        const double limit = large ? std::numeric_limits<double>::max() : 0.0;
        return number.front() == '-' ? -limit : limit;
    }
    return result.ec == std::errc() ? value : 0.0;
}

void InitJobDefaults(ConvertJob& job) {
    // Only these seven fields get defaults; nHeight gets none here.
    job.dFrameRate = 25.0;
    job.nVideoBitRate = 1200;
    job.nWidth = 240;
    job.dAudioBitRate = 64.0;
    job.dSampleRate = 44100.0;
    job.nChannels = 1;
    job.nVolume = 256;
}

bool PrepareJobForConversion(ConvertJob& job, std::string_view target) {
    // The test is >= to leave room for the terminator, so a target exactly as long as the field is
    // refused.
    if (target.size() >= sizeof(job.szTargetFile)) {
        return false;
    }
    // Assigning through the base-class reference resets only the ConvertParameters members; what
    // ConvertJob adds beyond them keeps its values.
    static_cast<ConvertParameters&>(job) = ConvertParameters{};
    InitJobDefaults(job);
    std::memset(job.szTargetFile, 0, sizeof(job.szTargetFile));
    std::memcpy(job.szTargetFile, target.data(), target.size());
    job.dTotalSeconds = job.dSrcDuration;
    // Its result is not checked; with a null pProfile nothing is written and the job keeps the
    // defaults.
    bFillJobFromProfile(job.pProfile, &job);
    return true;
}

int bFillJobFromProfile(const CProfile* profile, ConvertJob* job) {
    if (profile == nullptr || job == nullptr) {
        return 0;
    }
    for (const COptionEntry* entry = profile->pFirst; entry != nullptr; entry = entry->pNext) {
        std::string_view value = entry->szValue;
        // A switch is on unless its value is "False" in any case; when it is on, its value text is
        // dropped.
        if ((entry->nFlags & OPTION_FLAG_SWITCH) != 0) {
            if (EqualsIgnoringCase(value, "False")) {
                continue;
            }
            value = {};
        }
        // An option that takes a value but has none, or whose value is "Auto", leaves its field as
        // it was.
        if ((entry->nFlags & OPTION_FLAG_HAS_VALUE) != 0 && value.empty()) {
            continue;
        }
        if (EqualsIgnoringCase(value, "Auto")) {
            continue;
        }
        const std::string_view key = entry->szKey;
        // Keys are compared ignoring case, unlike the catalogue lookup; keys not named below are
        // passed over.
        if (EqualsIgnoringCase(key, "author")) {
            copyText(job->szAuthor, value);
        } else if (EqualsIgnoringCase(key, "copyright")) {
            copyText(job->szCopyright, value);
        } else if (EqualsIgnoringCase(key, "comment")) {
            copyText(job->szComment, value);
        } else if (EqualsIgnoringCase(key, "album")) {
            copyText(job->szAlbum, value);
        } else if (EqualsIgnoringCase(key, "vcodec")) {
            copyText(job->szVideoCodec, value);
        } else if (EqualsIgnoringCase(key, "title")) {
            copyText(job->szTitle, value);
        } else if (EqualsIgnoringCase(key, "s")) {
            const std::size_t x = value.find('x');
            // Only a lowercase x splits the value: "640x480" gives 640 and 480, while "vga" or
            // "640X480" keep the source's size.
            if (x == std::string_view::npos) {
                // An abbreviation or a size the converter reads otherwise: keep the source's.
                job->nWidth = job->nSrcWidth;
                job->nHeight = job->nSrcHeight;
            } else {
                job->nWidth = ReadLeadingInteger(value.substr(0, x));
                job->nHeight = ReadLeadingInteger(value.substr(x + 1));
            }
        } else if (EqualsIgnoringCase(key, "b")) {
            job->nVideoBitRate = ReadLeadingInteger(value);
        } else if (EqualsIgnoringCase(key, "r")) {
            job->dFrameRate = ReadLeadingReal(value);
        } else if (EqualsIgnoringCase(key, "aspect")) {
            copyText(job->szAspect, value);
        } else if (EqualsIgnoringCase(key, "acodec")) {
            copyText(job->szAudioCodec, value);
        } else if (EqualsIgnoringCase(key, "ab")) {
            job->dAudioBitRate = ReadLeadingReal(value);
        } else if (EqualsIgnoringCase(key, "ar")) {
            job->dSampleRate = ReadLeadingReal(value);
        } else if (EqualsIgnoringCase(key, "ac")) {
            // The channel choices "1 (Mono)", "2 (Stereo)", "5 (5.1)" give 1, 2 and 5.
            job->nChannels = ReadLeadingInteger(value.substr(0, 1));
        } else if (EqualsIgnoringCase(key, "vol")) {
            job->nVolume = ReadLeadingInteger(value);
        }
    }
    // Always 1 once both pointers are given, whatever the values held.
    return 1;
}
