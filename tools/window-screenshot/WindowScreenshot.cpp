// Takes the README's picture of the window in the middle of a batch: adds the given clips,
// unchecks the last one, starts the batch, and saves the window once the second file is
// partly converted. Then it stops the batch and leaves. Run by tools/window-screenshot.sh.
//   window-screenshot OUTPUT.png OUTPUT-FOLDER CLIP...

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
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int STATUS_COLUMN = 4;
// The running file's progress at which the picture is taken.
constexpr int PICTURE_PERCENT = 35;
constexpr int GIVE_UP_MS = 180000;

int BarPercent(const CMainDlg& window, int row) {
    const CellData* cell = window.ListControl()->Cell(row, STATUS_COLUMN);
    return cell != nullptr && cell->bShowProgress ? cell->nProgressPercent : -1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTPUT.png OUTPUT-FOLDER CLIP...\n", argv[0]);
        return 2;
    }
    const QString picture = QString::fromLocal8Bit(argv[1]);
    std::vector<std::string> clips(argv + 3, argv + argc);

    CMainDlg window;
    window.SetShellOpen([](const std::string&) {});
    window.findChild<QLineEdit*>(ControlName(ControlIds::OUTPUT_FOLDER_BOX))
        ->setText(QString::fromLocal8Bit(argv[2]));
    window.resize(1000, 600);
    window.show();
    window.AddStartFiles(clips);

    // The batch's questions and messages are answered as a user in a hurry would.
    QTimer answers;
    QObject::connect(&answers, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            (yes != nullptr ? yes : box->buttons().value(0))->click();
        }
    });
    answers.start(50);

    int result = 1;
    bool started = false;
    bool taken = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        TaskList& list = window.List();
        if (!started) {
            if (list.RowCount() != static_cast<int>(clips.size())) {
                return;
            }
            list.SetChecked(list.RowCount() - 1, false);
            list.SelectRow(1);
            window.OnCommand(ControlIds::START_CONVERT);
            started = true;
            return;
        }
        if (!taken && BarPercent(window, 1) >= PICTURE_PERCENT) {
            QImage image = window.grab().toImage();
            // A palette of 256 colours keeps the file small; the window has few colours.
            image = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
            result = image.save(picture) ? 0 : 1;
            taken = true;
            window.OnCommand(ControlIds::STOP_CONVERT);
            return;
        }
        if (taken && !window.IsBatchBusy()) {
            window.accept();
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
