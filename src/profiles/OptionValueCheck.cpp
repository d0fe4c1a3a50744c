/*
 * Decides whether a value typed for an option fits what that option takes. CheckOptionValue first
 * lets empty and "Auto" values through, along with the neutral length and start values. It then
 * looks the key up in kKinds; Fits tests the value against the kind found, and Expectation words
 * the refusal. Plain numbers are judged by IsPositiveDecimal, while picture sizes, rate names and
 * times go to libavutil's parse functions.
 */
#include "profiles/OptionValueCheck.h"

#include "profiles/TextCompare.h"

extern "C" {
#include <libavutil/parseutils.h>
}

#include <array>
#include <cctype>
#include <string_view>

namespace {

enum class ValueKind { BitRate, Size, Rate, Time, Count, Channels, Aspect };

struct KindOf {
    std::string_view key;
    ValueKind kind;
};

// Keys are matched exactly, case included; a key not listed here, such as "vcodec" or "B", takes
// any value.
constexpr std::array<KindOf, 9> kKinds = {{
    {"b", ValueKind::BitRate},
    {"ab", ValueKind::BitRate},
    {"s", ValueKind::Size},
    {"r", ValueKind::Rate},
    {"t", ValueKind::Time},
    {"ss", ValueKind::Time},
    {"ar", ValueKind::Count},
    {"ac", ValueKind::Channels},
    {"aspect", ValueKind::Aspect},
}};

// Digits with at most one decimal point, and more than zero.
bool IsPositiveDecimal(std::string_view text) {
    bool digit = false, point = false, nonZero = false;
    for (const char c : text) {
        // "0.5" passes because the 5 sets nonZero, while "0", "0.00" and "." fail. "1.2.3" fails
        // at its second point, and so does any sign or blank.
        if (c == '.' && !point) {
            point = true;
        } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            digit = true;
            nonZero = nonZero || c != '0';
        } else {
            return false;
        }
    }
    return digit && nonZero;
}

bool IsPositiveWhole(std::string_view text) {
    return IsPositiveDecimal(text) && text.find('.') == std::string_view::npos;
}

std::string Expectation(ValueKind kind) {
    switch (kind) {
    case ValueKind::BitRate:
        return "a bit rate in kbit/s, a number above 0 such as 800";
    case ValueKind::Size:
        return "a picture size WIDTHxHEIGHT with both sides above 0, such as 640x480, or a "
               "size name such as vga";
    case ValueKind::Rate:
        return "a frame rate above 0, such as 25, 29.97 or 30000/1001, or a name such as pal";
    case ValueKind::Time:
        return "a time such as 00:01:30 or a number of seconds such as 90.5";
    case ValueKind::Count:
        return "a whole number above 0, such as 44100";
    case ValueKind::Channels:
        return "a number of channels from 1 to 8, such as 2";
    case ValueKind::Aspect:
        return "an aspect ratio such as 16:9, 4:3 or 1.7777";
    }
    return {};
}

// Fits expects a non-empty value, since several cases read its first character; CheckOptionValue
// returns before this for an empty one.
bool Fits(ValueKind kind, const std::string& value) {
    switch (kind) {
    case ValueKind::BitRate:
        return IsPositiveDecimal(value);
    case ValueKind::Size: {
        int width = 0, height = 0;
        return av_parse_video_size(&width, &height, value.c_str()) >= 0 && width > 0 && height > 0;
    }
    case ValueKind::Rate: {
        // Numbers are read here, not by the library, whose reading follows the user's locale
        // and would refuse "29.97" under a decimal comma; the library knows the names.
        if (IsPositiveDecimal(value)) {
            return true;
        }
        // "30000/1001" passes with both sides positive decimals; "30/0" and "/25" fail.
        if (const std::size_t slash = value.find('/'); slash != std::string::npos) {
            return IsPositiveDecimal(std::string_view(value).substr(0, slash)) &&
                   IsPositiveDecimal(std::string_view(value).substr(slash + 1));
        }
        // "-25" and "+25" fail here. Only texts starting with a letter, such as "pal", reach the
        // library, which must also yield a positive numerator and denominator.
        if (std::isalpha(static_cast<unsigned char>(value[0])) == 0) {
            return false;
        }
        AVRational rate{0, 1};
        return av_parse_video_rate(&rate, value.c_str()) >= 0 && rate.num > 0 && rate.den > 0;
    }
    case ValueKind::Time: {
        std::int64_t microseconds = 0;
        // A leading minus is refused before parsing; the final 1 asks av_parse_time for a
        // duration, so both "00:01:30" and "90.5" are read.
        return value.front() != '-' && av_parse_time(&microseconds, value.c_str(), 1) >= 0 &&
               microseconds >= 0;
    }
    case ValueKind::Count:
        return IsPositiveWhole(value);
    // "2" and "2 (Stereo)" pass; "9", "0" and "12" fail.
    case ValueKind::Channels:
        // The converter takes the first character: "2 (Stereo)" is two channels.
        return value[0] >= '1' && value[0] <= '8' && (value.size() == 1 || value[1] == ' ');
    case ValueKind::Aspect: {
        const std::size_t colon = value.find(':');
        // Without a colon the ratio is a single decimal such as 1.7777; "16:" fails because its
        // empty right side has no digit.
        if (colon == std::string::npos) {
            return IsPositiveDecimal(value);
        }
        return IsPositiveDecimal(std::string_view(value).substr(0, colon)) &&
               IsPositiveDecimal(std::string_view(value).substr(colon + 1));
    }
    }
    return true;
}

} // namespace

std::string CheckOptionValue(const std::string& key, const std::string& value) {
    // "Auto" matches in any case. Of the neutral values, "Full" is compared ignoring case but
    // "00:00:00" exactly, so "0:00:00" for ss still goes through the time check.
    if (value.empty() || EqualsIgnoringCase(value, "Auto")) {
        return {};
    }
    // The neutral values: the whole length, from the start.
    if ((key == "t" && EqualsIgnoringCase(value, "Full")) || (key == "ss" && value == "00:00:00")) {
        return {};
    }
    for (const KindOf& k : kKinds) {
        if (k.key == key) {
            return Fits(k.kind, value) ? std::string() : Expectation(k.kind);
        }
    }
    return {};
}
