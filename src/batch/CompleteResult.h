#pragma once
// Whether a file already holds a finished conversion of a source, so that a rerun of a
// large batch converts only what is missing.

#include <string>

// How far a result's length may be from its source's and still count as complete: the
// encoders round a length to their frames and sound blocks, and a conversion stopped short
// keeps a file that is clearly shorter.
constexpr double kCompleteLengthTolerance = 1.0; // seconds

// True when `path` is a visible file (a name starting with a dot is hidden, or a partial
// result still being written) that probes as media with a picture or a sound, at most
// kCompleteLengthTolerance seconds longer or shorter than sourceSeconds. A source of unknown
// length (0 or less) has no complete result.
bool IsCompleteResult(const std::string& path, double sourceSeconds);
