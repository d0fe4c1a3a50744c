/*
 * Pure slider and clock arithmetic for the previewing windows.
 */
#include "preview/PreviewArithmetic.h"

#include "preview/PreviewConstants.h"

#include <climits>
#include <cmath>

bool IsUsableDuration(double seconds) {
    return std::isfinite(seconds) && seconds > 0.0;
}

int WholeSeconds(double seconds) {
    // The test is written as !(seconds > 0.0) so that NaN also gives 0.
    if (!(seconds > 0.0)) {
        return 0;
    }
    // The value is clamped before the cast because converting a double beyond the int range is
    // undefined.
    if (seconds >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    return static_cast<int>(seconds);
}

int SliderValueForPosition(double position, double duration) {
    if (!IsUsableDuration(duration) || !(position > 0.0)) {
        return PreviewConstants::SLIDER_MIN;
    }
    // For example, position 37.5 of a 150-second length gives 3750 / 150 = 25.
    const double value = position * 100.0 / duration;
    if (value >= PreviewConstants::SLIDER_MAX) {
        return PreviewConstants::SLIDER_MAX;
    }
    return static_cast<int>(value);
}

double SeekSecondsForSlider(int value, double duration) {
    // For example, value 25 of a 150-second length gives 37.5 seconds.
    return value * duration * 0.01;
}

TickWrites DecideTick(bool positionRead, double position, double duration, int sliderNow,
                      int clockSecondsNow) {
    TickWrites writes;
    if (!positionRead) {
        return writes;
    }
    const int value = SliderValueForPosition(position, duration);
    // The clock is written together with the slider, so with a known length the clock moves only
    // when the slider value changes.
    if (value != sliderNow) {
        writes.slider = true;
        writes.sliderValue = value;
        writes.clock = true;
        writes.clockSeconds = WholeSeconds(position);
    } else if (!IsUsableDuration(duration) && WholeSeconds(position) != clockSecondsNow) {
        writes.clock = true;
        writes.clockSeconds = WholeSeconds(position);
    }
    return writes;
}
