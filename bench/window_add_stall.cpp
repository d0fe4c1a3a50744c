// Adds the given files to the real window and measures, on the window's own thread, how
// long it ever went without running its events: a 10 ms timer notes the longest gap between
// two of its ticks from the moment the adding is asked for until the last row is in.
// Run by bench/window_add.sh.
//   bench_window_add_stall FILE...

#include "batch/TaskList.h"
#include "ui/CMainDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
        return 2;
    }
    const std::vector<std::string> files(argv + 1, argv + argc);

    CMainDlg window;
    window.SetShellOpen([](const std::string&) {});
    window.show();

    QElapsedTimer clock;
    qint64 lastTick = -1;
    qint64 longest = 0;
    int ticks = 0;
    bool askedToAdd = false;
    bool seenAdding = false;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (lastTick >= 0) {
            longest = std::max(longest, now - lastTick);
        }
        lastTick = now;
        ++ticks;
        // A message box would stop the adding's end from being seen: answer it.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->buttons().value(0)->click();
        }
        seenAdding = seenAdding || window.IsAdding();
        if (askedToAdd && seenAdding && !window.IsAdding()) {
            ticker.stop();
            std::printf("files given: %zu; rows added: %d; %.2f s; %d ticks\n", files.size(),
                        window.List().RowCount(), static_cast<double>(clock.elapsed()) / 1000.0,
                        ticks);
            std::printf("longest stall of the window's thread: %lld ms\n",
                        static_cast<long long>(longest));
            std::fflush(stdout);
            application.quit();
        }
    });
    // Measured from the moment the window's thread is asked to add the files.
    QTimer::singleShot(0, [&] {
        clock.start();
        ticker.start(10);
        askedToAdd = true;
        window.AddStartFiles(files);
    });
    return application.exec();
}
