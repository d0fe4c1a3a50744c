// The preview suites need a QApplication; without a display they use Qt's offscreen
// platform, and they play silently unless told otherwise.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

// Read by the leak checker of sanitizer builds (unused otherwise). GLib allocates blocks
// in its load-time constructors and keeps them for the life of the process. The quick
// stack walk of those builds stops at GLib's allocator, so blocks that GLib allocated are
// passed over as a whole; leaks of the project's own allocations are still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libglib-2.0.so\n";
}

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("REELSMITH_PREVIEW_AUDIO_SINK", "fakesink", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
