// Codec Download: tells, for each shipped profile, whether the installed ffmpeg has the
// encoders and the container it needs, and which Debian packages bring what is missing.
//   CodecDownload                 the window
//   CodecDownload --list          the same on the terminal (exit 1 when something is missing)
//   --ffmpeg PROGRAM              ask this program instead of "ffmpeg" on PATH

#include "CodecDownloadWindow.h"
#include "CodecFindings.h"
#include "CodecReport.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* USAGE = "usage: CodecDownload [--list] [--ffmpeg PROGRAM]\n";

} // namespace

int main(int argc, char** argv) {
    bool list = false;
    std::string program = "ffmpeg";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list") == 0) {
            list = true;
        } else if (std::strcmp(argv[i], "--ffmpeg") == 0 && i + 1 < argc) {
            program = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(USAGE, stdout);
            return 0;
        } else {
            std::fputs(USAGE, stderr);
            return 2;
        }
    }
    if (list) {
        const CodecFindings findings = CodecFindings::Gather(program);
        std::fputs(CodecReport(program, findings.offer, findings.checks).c_str(), stdout);
        return findings.AllComplete() ? 0 : 1;
    }
    QApplication app(argc, argv);
    CodecDownloadWindow window(program);
    window.show();
    return app.exec();
}
