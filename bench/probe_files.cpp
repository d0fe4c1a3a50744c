// Describes every file named on the command line through the media control facade, as the
// task list does when files are added, and prints how many were described.
#include "COMMON/CTavixMediaCntl.h"

#include <cstdio>

namespace {
void ignoreProgress(std::int32_t, void*) {}
} // namespace

int main(int argc, char** argv) {
    CTavixMediaCntl facade;
    EncoderSetup setup{};
    setup.pfnProgress = ignoreProgress;
    if (facade.bInitEncoder(&setup) != 1) {
        return 1;
    }
    int described = 0;
    for (int i = 1; i < argc; ++i) {
        ConvertJob job{};
        described += facade.bGetMediaFileContent(argv[i], &job);
    }
    std::printf("%d of %d described\n", described, argc - 1);
    return described == argc - 1 ? 0 : 1;
}
