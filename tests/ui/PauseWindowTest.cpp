// Pausing a batch from the window: the Pause button (and its keys), what the button and the
// status line show while paused, the rows' times in their tooltips, the close guard and a
// stop while paused. The real engine and converter run underneath.

#include "WindowFixture.h"

#include "batch/ConversionWorker.h"
#include "batch/FormatClock.h"
#include "support/ProcessSearch.h"
#include "ui/TaskListModel.h"
#include "widgets/CImageButton.h"

#include <QRegularExpression>

#include <unistd.h>

namespace {

using namespace ControlIds;

class PauseWindowTest : public WindowFixture {
protected:
    void TearDown() override {
        // A test that failed while paused lets the batch go on, so that it can end.
        if (window->Worker().IsPaused()) {
            window->OnCommand(PAUSE_CONVERT);
        }
        WindowFixture::TearDown();
    }

    CImageButton* PauseButton() const { return Control<CImageButton>(PAUSE_CONVERT); }
    QString Tip(int row, int column) const {
        return window->RowModel()
            ->data(window->RowModel()->index(row, column), Qt::ToolTipRole)
            .toString();
    }
    QString StatusText() const { return window->StatusLine()->text(); }
};

TEST_F(PauseWindowTest, PauseStopsTheBatchWhereItIsAndGoesOnFromThere) {
    ASSERT_NE(PauseButton(), nullptr);
    // Nothing to pause before a batch.
    EXPECT_FALSE(PauseButton()->isEnabled());
    EXPECT_EQ(PauseButton()->toolTip(), QStringLiteral("Pause convert"));
    EXPECT_EQ(PauseButton()->focusPolicy() & Qt::TabFocus, Qt::TabFocus);

    window->AddStartFiles({Clip("long.mp4"), Clip("one.mp4")});
    ASSERT_TRUE(WaitUntil([this] { return window->List().RowCount() == 2; }, 10000));
    // The row has not converted: its tooltip tells no times.
    EXPECT_FALSE(Tip(0, TaskListModel::COLUMN_NAME).contains(QStringLiteral("Elapsed")));
    window->OnCommand(START_CONVERT);
    ASSERT_TRUE(WaitUntil([this] { return StatusBar(0) > 0; }));
    ASSERT_TRUE(PauseButton()->isEnabled());
    // While the row converts, its tooltip gives the file, how long it has run and how long
    // it still needs.
    EXPECT_TRUE(Tip(0, TaskListModel::COLUMN_NAME)
                    .contains(QRegularExpression(
                        QStringLiteral("^.*long\\.mp4\nElapsed [0-9]{2}:[0-9]{2}:[0-9]{2} \u00b7 "
                                       "([0-9]{2}:[0-9]{2}:[0-9]{2} left|estimating\\.\\.\\.)$"))))
        << Tip(0, TaskListModel::COLUMN_NAME).toStdString();

    // A click on the button pauses: every process of the conversion stops.
    QTest::mouseClick(PauseButton(), Qt::LeftButton);
    ASSERT_TRUE(window->Worker().IsPaused());
    const std::vector<int> group = testsupport::descendantProcesses(::getpid());
    ASSERT_FALSE(group.empty());
    EXPECT_TRUE(testsupport::waitUntilStopped(group, true));
    EXPECT_EQ(PauseButton()->toolTip(), QStringLiteral("Resume convert"));
    EXPECT_TRUE(StatusText().startsWith(QStringLiteral("Batch paused   File 1 of 2   ")))
        << StatusText().toStdString();
    // Time passes with the window's events running; the figures and the row's times stand
    // still with the batch.
    const QString statusAtPause = StatusText();
    const QString tipAtPause = Tip(0, TaskListModel::COLUMN_STATUS);
    const int barAtPause = StatusBar(0);
    QTest::qWait(1200);
    EXPECT_EQ(StatusText(), statusAtPause);
    EXPECT_EQ(Tip(0, TaskListModel::COLUMN_STATUS), tipAtPause);
    EXPECT_EQ(StatusBar(0), barAtPause);
    EXPECT_EQ(Status(1), "Ready");

    // Leaving while paused is refused as during any batch.
    answerer.Clear();
    window->close();
    EXPECT_TRUE(answerer.Saw(QString::fromLatin1(CLOSE_GUARD_MESSAGE)));
    EXPECT_TRUE(window->isVisible());

    // Ctrl+P lets it go on.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(ListControl(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_FALSE(window->Worker().IsPaused());
    EXPECT_TRUE(testsupport::waitUntilStopped(group, false));
    EXPECT_EQ(PauseButton()->toolTip(), QStringLiteral("Pause convert"));
    EXPECT_TRUE(WaitUntil([&] { return StatusBar(0) > barAtPause; }));
    EXPECT_FALSE(StatusText().startsWith(QStringLiteral("Batch paused")));

    // Paused again, then stopped: the converter goes on to hear the stop, and the batch
    // ends without the next row.
    PauseButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(PauseButton(), Qt::Key_Space);
    ASSERT_TRUE(window->Worker().IsPaused());
    answerer.SetQuestionAnswer(QMessageBox::Yes);
    window->OnCommand(STOP_CONVERT);
    EXPECT_TRUE(answerer.Saw(QString::fromLatin1(STOP_QUESTION)));
    ASSERT_TRUE(WaitUntil([this] { return !window->IsBatchBusy(); }, 60000));
    EXPECT_EQ(Status(0).rfind("Stopped at", 0), 0u) << Status(0);
    EXPECT_EQ(Status(1), "Abort");
    EXPECT_TRUE(testsupport::descendantProcesses(::getpid()).empty());
    EXPECT_TRUE(StatusText().startsWith(QStringLiteral("Batch stopped: 0 of 2 converted")))
        << StatusText().toStdString();
    EXPECT_FALSE(PauseButton()->isEnabled());
    EXPECT_EQ(PauseButton()->toolTip(), QStringLiteral("Pause convert"));
    // The ended row keeps how long it ran, and tells no time left.
    const QString ended = Tip(0, TaskListModel::COLUMN_STATUS);
    EXPECT_TRUE(ended.contains(QRegularExpression(QStringLiteral("\nElapsed [0-9:]{8}$"))))
        << ended.toStdString();
    EXPECT_FALSE(Tip(1, TaskListModel::COLUMN_STATUS).contains(QStringLiteral("Elapsed")));
}

// The paused time counts neither in a row's elapsed time nor in the batch's: after a pause
// longer than the conversion itself the row's time stays below the wall clock's by it.
TEST_F(PauseWindowTest, ARowsElapsedTimeLeavesThePauseOut) {
    window->AddStartFiles({Clip("one.mp4")});
    ASSERT_TRUE(WaitUntil([this] { return window->List().RowCount() == 1; }, 10000));
    QElapsedTimer wall;
    wall.start();
    window->OnCommand(START_CONVERT);
    ASSERT_TRUE(WaitUntil([this] { return window->List().Row(0)->timing.IsRunning(); }));
    window->OnCommand(PAUSE_CONVERT);
    ASSERT_TRUE(window->Worker().IsPaused());
    QTest::qWait(2500);
    window->OnCommand(PAUSE_CONVERT);
    ASSERT_TRUE(WaitUntil([this] { return !window->IsBatchBusy(); }, 60000));
    ASSERT_EQ(Status(0), "Completed");
    const std::optional<double> elapsed = window->List().Row(0)->timing.Elapsed(0);
    ASSERT_TRUE(elapsed.has_value());
    EXPECT_GT(*elapsed, 0.0);
    EXPECT_LT(*elapsed, static_cast<double>(wall.elapsed()) / 1000.0 - 2.4);
    const std::string told = "\nElapsed " + FormatClock(static_cast<int>(*elapsed));
    EXPECT_TRUE(Tip(0, TaskListModel::COLUMN_NAME).endsWith(QString::fromStdString(told)))
        << Tip(0, TaskListModel::COLUMN_NAME).toStdString();
}

} // namespace
