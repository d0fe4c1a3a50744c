// Takes the README's picture of the window after a batch that met one failure and one stop:
// adds the given clips, removes the second from the disk (so that it fails), lets the batch go
// on after a failure, stops it while the third converts, and saves the screen around the window
// while the batch's summary is open in front of it. Then it leaves. Run by
// tools/window-screenshot.sh.
//   window-screenshot OUTPUT.png OUTPUT-FOLDER CLIP...   (at least three clips)

#include "batch/AppSettings.h"
#include "batch/TaskList.h"
#include "ui/CMainDlg.h"
#include "ui/ControlIds.h"
#include "ui/ControlName.h"
#include "widgets/CCellListCtrl.h"
#include "widgets/CellData.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int STATUS_COLUMN = 4;
constexpr int FAILING_ROW = 1;
constexpr int STOPPED_ROW = 2;
// The stopped file's progress at which the batch is stopped.
constexpr int STOP_PERCENT = 35;
constexpr int GIVE_UP_MS = 180000;

int BarPercent(const CMainDlg& window, int row) {
    const CellData cell = window.ListControl()->ReadCell(row, STATUS_COLUMN);
    return cell.bShowProgress ? cell.nProgressPercent : -1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s OUTPUT.png OUTPUT-FOLDER CLIP CLIP CLIP...\n", argv[0]);
        return 2;
    }
    const QString picture = QString::fromLocal8Bit(argv[1]);
    std::vector<std::string> clips(argv + 3, argv + argc);

    CMainDlg window;
    window.SetShellOpen([](const std::string&) {});
    window.findChild<QLineEdit*>(ControlName(ControlIds::OUTPUT_FOLDER_BOX))
        ->setText(QString::fromLocal8Bit(argv[2]));
    window.resize(1000, 600);
    window.move(140, 80);
    window.show();
    window.AddStartFiles(clips);
    // As a user who leaves a long batch running would have it.
    g_bGoOnAfterFailure = 1;

    enum class Step { Adding, Converting, Stopping, Done };
    Step step = Step::Adding;
    int result = 1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        TaskList& list = window.List();
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        switch (step) {
        case Step::Adding:
            if (list.RowCount() != static_cast<int>(clips.size())) {
                return;
            }
            // Moved away after it was added: the converter cannot read it.
            std::filesystem::remove(clips[FAILING_ROW]);
            list.SelectRow(STOPPED_ROW);
            window.OnCommand(ControlIds::START_CONVERT);
            step = Step::Converting;
            return;
        case Step::Converting:
            if (BarPercent(window, STOPPED_ROW) >= STOP_PERCENT) {
                // The stop asks its question in a loop of its own; this timer answers it.
                step = Step::Stopping;
                QTimer::singleShot(0, &window, [&] { window.OnCommand(ControlIds::STOP_CONVERT); });
            }
            return;
        case Step::Stopping:
            if (box == nullptr) {
                return;
            }
            if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                // The question whether to stop.
                yes->click();
                return;
            }
            {
                // The summary is a box of its own in front of the window: the picture is of
                // the screen around the window.
                QApplication::processEvents();
                const QRect frame = window.frameGeometry();
                QImage image = window.screen()
                                   ->grabWindow(0, frame.x(), frame.y(), frame.width(),
                                                frame.height())
                                   .toImage();
                // A palette of 256 colours keeps the file small; the window has few colours.
                image = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
                result = image.save(picture) ? 0 : 1;
            }
            box->buttons().value(0)->click();
            step = Step::Done;
            return;
        case Step::Done:
            if (box != nullptr) {
                box->buttons().value(0)->click();
            } else if (!window.IsBatchBusy()) {
                window.accept();
            }
            return;
        }
    });
    watch.start(20);
    QTimer::singleShot(GIVE_UP_MS, [&] {
        std::fprintf(stderr, "window-screenshot: the batch did not get far enough\n");
        QApplication::exit(1);
    });
    window.exec();
    return result;
}
