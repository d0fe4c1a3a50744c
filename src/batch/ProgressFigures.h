#pragma once
// How fast a conversion goes and how long it still needs: the one set of formulas behind the
// window's status line, the terminal's live line and the JSON report.

#include <optional>
#include <string>

// Figures that cannot be known yet (nothing done, no time passed, no frame rate) are absent.
struct ProgressFigures {
    std::optional<double> fps;         // frames encoded per second
    std::optional<double> speed;       // seconds of media per second of wall clock
    std::optional<double> secondsLeft; // wall-clock seconds until the end, at this pace
};

// One row's figures from its percent, its total length in seconds, the source's frame rate
// and the wall-clock seconds since the row began.
ProgressFigures ComputeProgressFigures(int percent, double totalSeconds, double frameRate,
                                       double elapsedSeconds);

// Below this much wall time since a batch began, its pace is mostly start-up noise.
constexpr double BATCH_FIGURES_AFTER_SECONDS = 0.5;

// A batch's figures from the media seconds it has converted so far (the rows it ended and
// the running rows' share), the media seconds it still has to convert and the wall-clock
// seconds since it began. The pace is the whole batch's, so that a batch of clips that each
// convert in a fraction of a second still tells its time left. No frame count: the rows'
// rates differ.
ProgressFigures ComputeBatchFigures(double mediaDoneSeconds, double mediaLeftSeconds,
                                    double elapsedSeconds);

// "2.0x": one decimal, a point whatever the user's locale, so that the window, the terminal
// and a log read alike.
std::string FormatSpeed(double speed);

// "speed 2.0x   00:00:13 left", or "estimating..." while the pace cannot be told.
std::string FormatPace(const ProgressFigures& figures);

// "File 2 of 3   speed 2.0x   00:00:13 left", or "File 1 of 2   estimating...".
std::string FormatBatchStatus(int fileNumber, int fileCount, const ProgressFigures& batch);
