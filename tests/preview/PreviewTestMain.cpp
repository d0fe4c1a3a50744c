// The preview suites need a QApplication; without a display they use Qt's offscreen
// platform, and they play silently unless told otherwise.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("REELSMITH_PREVIEW_AUDIO_SINK", "fakesink", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
