#pragma once

#include <string>

// What one batch is asked to do, handed to the worker when it starts. A change made while
// the batch runs counts from the next batch on.
struct BatchSettings {
    // Where the results go; empty means the user's home folder.
    std::string outputFolder;
    // True: each target is named after its source and replaces a file of that name; false:
    // the next free name is found.
    bool replaceExisting = false;
    // True: a failed row does not end the batch, the next checked rows still convert.
    bool goOnAfterFailure = false;
    // True: a row whose target name already holds a complete result (media of about the
    // source's length) is not converted again; it becomes Skipped.
    bool skipExisting = false;
    // How many rows convert at once (1: one after another on the owner's facade).
    int parallelRows = 1;
};
