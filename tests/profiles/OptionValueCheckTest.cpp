/*
 * Checks CheckOptionValue, which returns an empty string when a value fits the kind of its option
 * and otherwise a message naming what was expected. The table pairs a key and a value with a word
 * that message must contain, or with an empty text when the value must pass.
 */
#include "profiles/OptionValueCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Rules traced by the cases: "Auto", an empty value and a key with no checked kind ("title") all
// pass. A bit rate must be a positive plain number with no unit, so "800k" and "0" fail. A size is
// WxH with both sides positive, or a name such as "vga". A channel count of 2 passes with or
// without "(Stereo)", but 0 and 22 fail.
TEST(OptionValueCheck, ValuesAreCheckedAgainstTheirOptionsKind) {
    struct Case {
        const char* key;
        const char* value;
        const char* expectedPart; // empty: the value fits
    };
    const Case cases[] = {
        {"b", "800", ""},
        {"b", "1.5", ""},
        {"b", "abc", "bit rate"},
        {"b", "0", "bit rate"},
        {"b", "800k", "bit rate"}, // the driver adds the k itself
        {"ab", "-64", "bit rate"},
        {"s", "640x480", ""},
        {"s", "vga", ""},
        {"s", "0x0", "picture size"},
        {"s", "abcxdef", "picture size"},
        {"s", "640", "picture size"},
        {"r", "25", ""},
        {"r", "29.97", ""},
        {"r", "30000/1001", ""},
        {"r", "pal", ""},
        {"r", "-5", "frame rate"},
        {"r", "0", "frame rate"},
        {"r", "fast", "frame rate"},
        {"t", "90.5", ""},
        {"t", "00:01:30", ""},
        {"t", "Full", ""},
        {"t", "abc", "time"},
        {"t", "-3", "time"},
        {"ss", "00:00:00", ""},
        {"ss", "1:2:x", "time"},
        {"ar", "44100", ""},
        {"ar", "44.1", "whole number"},
        {"ac", "2 (Stereo)", ""},
        {"ac", "2", ""},
        {"ac", "0", "channels"},
        {"ac", "22", "channels"},
        {"aspect", "16:9", ""},
        {"aspect", "1.7777", ""},
        {"aspect", "wide", "aspect ratio"},
        {"r", "Auto", ""},
        {"s", "", ""},
        {"title", "anything at all", ""},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE tags every failure in this pass of the loop with its key and value, so one
        // table run still points at the failing row.
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        const std::string expected = CheckOptionValue(c.key, c.value);
        if (*c.expectedPart == '\0') {
            EXPECT_EQ(expected, "");
        } else {
            EXPECT_NE(expected.find(c.expectedPart), std::string::npos) << expected;
        }
    }
}

} // namespace
