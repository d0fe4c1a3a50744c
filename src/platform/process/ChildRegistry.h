#pragma once
// The children this program has running, by process group, so that a program that must end
// at once can reach every one of them (and what they started) without looking for them.

#include <chrono>

namespace process {

// Sends the signal to the process group (or the process) of every running child.
void signalEveryChild(int sig);

// Waits until every child has been collected by its owner, at most `timeout`. Answers
// whether none is left.
bool waitForEveryChild(std::chrono::milliseconds timeout);

// How many children run now.
int runningChildCount();

namespace detail {
void addChild(int pid, int group);
void removeChild(int pid);
} // namespace detail

} // namespace process
