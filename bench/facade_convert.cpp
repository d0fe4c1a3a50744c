// Converts one file through the media control facade with a shipped profile, the way the
// batch worker does, and prints how long it took.
//   bench_facade_convert convert PROFILE-FILE SOURCE TARGET
//   bench_facade_convert stop PROFILE-FILE SOURCE TARGET   (stops once 5 % is reached and
//                                                           prints the time the stop took)
#include "COMMON/AppFolder.h"
#include "COMMON/CTavixMediaCntl.h"
#include "profiles/CProfilePanel.h"
#include "profiles/ParameterBuilder.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct State {
    CTavixMediaCntl* facade = nullptr;
    bool stopMode = false;
    std::atomic<bool> stopSent{false};
    Clock::time_point stopAt;
};

void onProgress(std::int32_t percent, void* user) {
    auto* state = static_cast<State*>(user);
    if (state->stopMode && percent >= 5 && !state->stopSent.exchange(true)) {
        state->stopAt = Clock::now();
        // The stop comes from another thread, as the window's Stop button does.
        std::thread([f = state->facade] { f->StopConvert(); }).detach();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s convert|stop PROFILE-FILE SOURCE TARGET\n", argv[0]);
        return 2;
    }
    State state;
    state.stopMode = std::strcmp(argv[1], "stop") == 0;
    CTavixMediaCntl facade;
    state.facade = &facade;
    EncoderSetup setup{};
    setup.pfnProgress = onProgress;
    setup.pUser = &state;
    if (facade.bInitEncoder(&setup) != 1) {
        return 1;
    }

    // Load the profile by its file: list the folder and find the name that maps to it.
    CProfilePanel panel;
    panel.ListProfiles(GetAppFolder() + "outputset/");
    std::string profileName;
    for (const auto& [name, path] : panel.NameTable()) {
        if (path.size() >= std::strlen(argv[2]) &&
            path.compare(path.size() - std::strlen(argv[2]), std::string::npos, argv[2]) == 0) {
            profileName = name;
        }
    }
    CProfile profile;
    if (profileName.empty() || panel.bLoadProfile(profileName, &profile) != 1) {
        std::fprintf(stderr, "no profile %s\n", argv[2]);
        return 1;
    }

    const auto start = Clock::now();
    ConvertJob job{};
    std::strncpy(job.szSourceFile, argv[3], sizeof job.szSourceFile - 1);
    if (facade.bGetMediaFileContent(argv[3], &job) != 1) {
        std::fprintf(stderr, "cannot describe %s\n", argv[3]);
        return 1;
    }
    job.pProfile = &profile;
    if (!PrepareJobForConversion(job, argv[4])) {
        std::fprintf(stderr, "target path too long\n");
        return 1;
    }
    const int result = facade.bDoConvert(&job);
    const auto end = Clock::now();
    if (state.stopMode) {
        std::printf("%.3f\n", std::chrono::duration<double>(end - state.stopAt).count());
    } else {
        std::printf("%.3f\n", std::chrono::duration<double>(end - start).count());
    }
    return result == 1 ? 0 : 1;
}
