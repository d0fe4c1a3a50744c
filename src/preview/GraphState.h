#pragma once

// The player states a graph reports: 0 stopped, 1 paused, 2 running.
constexpr int GRAPH_STOPPED = 0;
constexpr int GRAPH_PAUSED = 1;
constexpr int GRAPH_RUNNING = 2;

// Turns the answer of a pipeline state query (a GstStateChangeReturn with the current and
// the pending GstState, as plain integers) into a player state, or -1 when the query
// failed. A state change still under way counts as the state it is heading for.
int GraphStateFromPipeline(int changeReturn, int current, int pending);
