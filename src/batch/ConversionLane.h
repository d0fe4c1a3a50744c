#pragma once

#include "COMMON/CTavixMediaCntl.h"
#include "COMMON/EncoderSetup.h"
#include "batch/TargetNaming.h"

#include <atomic>
#include <memory>
#include <mutex>

class ConversionWorker;

// One place where a row converts: the facade (with its encoder and converter runner) and
// set-up record it converts with, the row it is at and the pending file of that
// conversion. A batch of one row at a time has one lane on the owner's facade; a batch
// that converts several rows at once has a lane with a facade of its own for each.
struct ConversionLane {
    ConversionWorker* pWorker = nullptr;
    CTavixMediaCntl* pFacade = nullptr;
    EncoderSetup* pSetup = nullptr;
    // Set for a lane of its own; pFacade and pSetup then point here.
    std::unique_ptr<CTavixMediaCntl> ownFacade;
    EncoderSetup ownSetup{};
    std::atomic<int> nRow{-1};
    // The running conversion's pending file; RemoveLeftovers reads it from another thread.
    std::mutex pendingLock;
    PendingTarget pending;
    // The length of the last result this lane kept, in seconds.
    double dLastResultLength = 0;
};
