#pragma once

#include <string>

// Where a row of the task list stands. The list, the worker and every face keep and compare
// this state; the words are made from it only where a person or a report reads them.
enum class RowState {
    Ready,      // added, or left as it was by a batch that did not come to it
    Converting, // its conversion runs
    Completed,  // converted whole; the row is unchecked
    Stopped,    // the user's stop cut its conversion short; the shorter file was kept
    Fail,       // its conversion failed
    Abort,      // the stop came before its converter had written anything
    Skipped,    // its target already held a complete result; nothing was converted
    Incomplete, // the source is damaged or cut short: its readable part was converted and
                // kept, clearly shorter than the source says it is
    Missing,    // a row brought back from the last run whose file has gone since
};

// The state's word: "Ready", "Converting", "Completed", "Stopped", "Fail", "Abort",
// "Skipped", "Incomplete", "Missing".
const char* RowStateWord(RowState state);

// The Status cell's text: the state's word, and for a stopped row the length it was
// stopped at ("Stopped at 00:00:15").
std::string RowStateText(RowState state, double stoppedAtSeconds);

// Whether the row names a file it made or found: Completed, Stopped, Skipped, Incomplete.
bool RowStateKeepsFile(RowState state);

// Whether the row's conversion has ended, well or not.
bool IsFinalRowState(RowState state);
