// Shows the engine's pieces working before there is a front end: the program folder, the
// process runner driving a real ffmpeg run line by line, and the event log.
#include "COMMON/AppFolder.h"
#include "COMMON/CPipedProcess.h"
#include "COMMON/CVideoEncoder.h"
#include "COMMON/EventLog.h"

#include <cstdio>

namespace {

// A CVideoEncoder whose only real work is printing process events; every other override does
// nothing and returns 1.
class PrintingOwner : public CVideoEncoder {
public:
    std::int32_t bPrepare(ConvertJob*) override { return 1; }
    std::int32_t bStop() override { return 1; }
    std::int32_t bRun(const char*) override { return 1; }
    std::int32_t bSetup(const EncoderSetup*) override { return 1; }
    std::int32_t bGetMediaFileContent(const char*, ConvertJob*) override { return 1; }
    std::int32_t OnProcessEvent(std::int32_t code, std::intptr_t value, std::int32_t) override {
        // For a line event, value is handed to TakeProcessLine to get the line's text.
        if (code == PROCESS_LINE) {
            std::printf("  | %s\n", TakeProcessLine(value)->c_str());
        } else if (code == PROCESS_STARTED) {
            std::printf("started, process %ld\n", static_cast<long>(value));
        } else if (code == PROCESS_ENDED) {
            std::printf("ended, value %ld\n", static_cast<long>(value));
            // Keeps the end value for main's exit code.
            endValue = value;
        }
        return 1;
    }
    void SetProcessHandle(std::intptr_t) override {}
    void SetMode(std::int32_t) override {}
    // Stays -1 until the ended event arrives, so main then returns 1.
    std::intptr_t endValue = -1;
};

} // namespace

int main() {
    std::printf("program folder: %s\n", GetAppFolder().c_str());
    const char* line = "ffmpeg -hide_banner -nostdin -f lavfi -i testsrc=size=320x240:duration=2 "
                       "-f null -";
    std::printf("running: %s\n", line);
    PrintingOwner owner;
    CPipedProcess runner;
    runner.Init(line, &owner, 0);
    const int started = runner.bStart();
    WriteEventLog(EVENTLOG_INFORMATION_TYPE, EVENT_ID_COMMAND_LINE, line);
    // main reads endValue right after bStart, so it returns 0 only if the start reported 1 and the
    // ended event with value 0 arrived by then.
    return started == 1 && owner.endValue == 0 ? 0 : 1;
}
