#pragma once

// The slider and clock arithmetic of the previewing windows, kept free of widgets.

// A length the windows may divide by: finite and above zero. An unread length is 0.
bool IsUsableDuration(double seconds);

// Whole seconds of a time, truncated toward zero; negative and unreadable times give 0.
int WholeSeconds(double seconds);

// The 0..100 slider value for a position: position × 100 ÷ length, truncated toward zero
// and kept within the slider's range; 0 while the length is not usable.
int SliderValueForPosition(double position, double duration);

// The time a slider value stands for: value × length × 0.01 seconds.
double SeekSecondsForSlider(int value, double duration);

// What one timer tick writes. The slider (and the clock with it) is written only when its
// value changes; while the length is unknown the slider stays at 0 and the clock alone
// follows the position whenever its whole seconds change.
struct TickWrites {
    bool slider = false;
    int sliderValue = 0;
    bool clock = false;
    int clockSeconds = 0;
};

TickWrites DecideTick(bool positionRead, double position, double duration, int sliderNow,
                      int clockSecondsNow);
