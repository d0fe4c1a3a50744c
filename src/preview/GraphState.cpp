/*
 * Maps a GStreamer state query onto the GRAPH_ player states.
 */
#include "preview/GraphState.h"

#include <gst/gst.h>

namespace {

int FromGstState(int state) {
    switch (state) {
    case GST_STATE_PLAYING:
        return GRAPH_RUNNING;
    case GST_STATE_PAUSED:
        return GRAPH_PAUSED;
    case GST_STATE_NULL:
    case GST_STATE_READY:
        return GRAPH_STOPPED;
    default:
        // VOID_PENDING and any unknown value give -1.
        return -1;
    }
}

} // namespace

int GraphStateFromPipeline(int changeReturn, int current, int pending) {
    switch (changeReturn) {
    case GST_STATE_CHANGE_SUCCESS:
    case GST_STATE_CHANGE_NO_PREROLL:
        return FromGstState(current);
    case GST_STATE_CHANGE_ASYNC:
        // An async change with nothing pending has already finished. For example, current PAUSED
        // with pending PLAYING gives GRAPH_RUNNING.
        return FromGstState(pending == GST_STATE_VOID_PENDING ? current : pending);
    default:
        return -1;
    }
}
