#include "converter/DamagedInput.h"

#include <gtest/gtest.h>

namespace {

// ffmpeg's lines for input that is damaged or cut short, as it writes them, and lines that
// are not about the input.
TEST(DamagedInput, TellsDamageFromOtherMessages) {
    const std::pair<const char*, bool> cases[] = {
        {"[mov,mp4,m4a,3gp,3g2,mj2 @ 0x5636] stream 1, offset 0x11735: partial file", true},
        {"[h264 @ 0x5636] Error splitting the input into NAL units.", true},
        {"Error while decoding stream #0:0: Invalid data found when processing input", true},
        {"[mpeg4 @ 0x1] Packet corrupt (stream = 0, dts = 1200)", true},
        {"[h264 @ 0x1] error while decoding MB 3 4, bytestream -5", true},
        {"[h264 @ 0x1] Invalid NAL unit size (1234 > 500).", true},
        {"[matroska,webm @ 0x55d0] File ended prematurely", true},
        {"frame=  25 fps=0.0 q=2.0 size=  12kB time=00:00:01.00", false},
        {"[libx264 @ 0x1] frame I:1     Avg QP:20.00  size:  1200", false},
        {"convert: failed: No space left on device", false},
        {"[aac @ 0x1] Too many bits per frame requested", false},
        {"", false},
    };
    for (const auto& [line, damaged] : cases) {
        EXPECT_EQ(IsDamagedInputMessage(line), damaged) << line;
    }
}

} // namespace
