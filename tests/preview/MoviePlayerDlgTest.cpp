// The Movie Player dialog: its play/pause button, stop, slider and every way out.
#include "PreviewClips.h"
#include "preview/CMediaGraph.h"
#include "preview/CMoviePlayerDlg.h"
#include "preview/CVideoPicture.h"
#include "preview/PreviewButton.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace previewtest;

namespace {

// TearDown fails any test that leaves a pipeline alive, since every dialog here must close its
// player.
class MoviePlayer : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(CMediaGraph::LivePipelines(), 0); }

    // The player has no graph while closed, so the null check comes first.
    static bool Running(CMoviePlayerDlg& dialog) {
        CMediaGraph* graph = dialog.Player().Graph();
        return graph != nullptr && graph->IsRunning();
    }
    static void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    static void ExpectFace(CMoviePlayerDlg& dialog, int icon, const char* tip) {
        EXPECT_EQ(PreviewButtonIcon(dialog.PlayPauseButton()), icon);
        EXPECT_EQ(dialog.PlayPauseButton()->toolTip(), tip);
    }
};

// PlayState 0 is closed, 1 playing and 2 paused, as the stop test's cases spell out. The
// play/pause button shows icon 186 and the tip Play whenever the dialog is not playing.
TEST_F(MoviePlayer, StartsClosedWithItsControls) {
    const std::string file = ClipPath(Clip::Mp4);
    CMoviePlayerDlg dialog(file);
    EXPECT_EQ(dialog.windowTitle(), "Movie Player");
    EXPECT_EQ(dialog.PlayState(), 0);
    EXPECT_FALSE(dialog.Player().IsOpen()) << "nothing plays until asked";
    ExpectFace(dialog, 186, "Play");
    EXPECT_EQ(PreviewButtonIcon(dialog.StopButton()), 187);
    EXPECT_EQ(dialog.StopButton()->toolTip(), "Stop");
    EXPECT_EQ(dialog.CloseButton()->text(), "&Close");
    EXPECT_EQ(dialog.Slider()->minimum(), 0);
    EXPECT_EQ(dialog.Slider()->maximum(), 100);
    EXPECT_EQ(dialog.Slider()->value(), 0);
    struct Named {
        QWidget* widget;
        const char* name;
    } named[] = {{dialog.PlayPauseButton(), "ctl1046"},
                 {dialog.StopButton(), "ctl1018"},
                 {dialog.Slider(), "ctl1044"},
                 {dialog.Picture(), "ctl1048"},
                 {dialog.CloseButton(), "ctl1049"}};
    for (const Named& n : named) {
        EXPECT_EQ(n.widget->objectName(), n.name);
    }
}

TEST_F(MoviePlayer, PlayWithoutAFileDoesNothing) {
    CMoviePlayerDlg dialog;
    dialog.show();
    // Without a file the click neither opens a player nor changes the state or the button's face.
    Click(dialog.PlayPauseButton());
    EXPECT_EQ(dialog.PlayState(), 0);
    EXPECT_FALSE(dialog.Player().IsOpen());
    ExpectFace(dialog, 186, "Play");
}

TEST_F(MoviePlayer, PlayPauseResumeSwapTheFace) {
    const std::string file = ClipPath(Clip::OddName);
    CMoviePlayerDlg dialog(file);
    dialog.show();
    // The first click opens the file and plays: state 1, icon 185 and the tip Pause. The length,
    // about 3 seconds, is read at once.
    Click(dialog.PlayPauseButton());
    EXPECT_EQ(dialog.PlayState(), 1);
    ExpectFace(dialog, 185, "Pause");
    EXPECT_NEAR(dialog.Duration(), 3, 0.3);
    EXPECT_TRUE(WaitUntil([&] { return Running(dialog); }));
    // A slider value of 20 out of 100 on a 3-second clip is about 0.6 seconds of play.
    EXPECT_TRUE(WaitUntil([&] { return dialog.Slider()->value() >= 20; }));
    EXPECT_TRUE(WaitUntil([&] { return dialog.Picture()->FramesReceived() > 3; }));

    // The second click pauses and turns the face back to Play. The third resumes without reopening
    // the file.
    Click(dialog.PlayPauseButton());
    EXPECT_EQ(dialog.PlayState(), 2);
    ExpectFace(dialog, 186, "Play");
    EXPECT_TRUE(WaitUntil([&] { return dialog.Player().Graph()->IsPaused(); }));

    Click(dialog.PlayPauseButton());
    EXPECT_EQ(dialog.PlayState(), 1);
    ExpectFace(dialog, 185, "Pause");
    EXPECT_TRUE(WaitUntil([&] { return Running(dialog); }));
    // Closing here leaves no pipeline for TearDown to find.
    dialog.Player().Close();
}

// Stop always resets the slider and the face, whatever the state.
TEST_F(MoviePlayer, StopResetsInEveryState) {
    struct Case {
        const char* name;
        int clicksBefore; // play/pause clicks: 0 closed, 1 playing, 2 paused
    } cases[] = {{"closed", 0}, {"playing", 1}, {"paused", 2}};
    const std::string file = ClipPath(Clip::Avi);
    for (const Case& c : cases) {
        CMoviePlayerDlg dialog(file);
        dialog.show();
        for (int i = 0; i < c.clicksBefore; ++i) {
            Click(dialog.PlayPauseButton());
            // After the first click the test waits for the slider to move, so the file is truly
            // playing before a second click pauses it.
            if (i == 0) {
                ASSERT_TRUE(WaitUntil([&] { return dialog.Slider()->value() >= 10; })) << c.name;
            }
        }
        EXPECT_EQ(dialog.PlayState(), c.clicksBefore) << c.name;
        // Stop closes the player and releases its pipeline, even when nothing was open.
        Click(dialog.StopButton());
        EXPECT_EQ(dialog.PlayState(), 0) << c.name;
        EXPECT_EQ(dialog.Slider()->value(), 0) << c.name;
        EXPECT_FALSE(dialog.Player().IsOpen()) << c.name;
        ExpectFace(dialog, 186, "Play");
        EXPECT_EQ(CMediaGraph::LivePipelines(), 0) << c.name;
    }
}

TEST_F(MoviePlayer, SliderSeeksWhileOpenAndIsHarmlessWhileClosed) {
    const std::string file = ClipPath(Clip::TenAndAHalf);
    CMoviePlayerDlg dialog(file);
    dialog.show();
    // Moved while the player is closed, the slider opens nothing.
    dialog.Slider()->setValue(30);
    EXPECT_FALSE(dialog.Player().IsOpen());
    Click(dialog.PlayPauseButton());
    Click(dialog.PlayPauseButton());
    ASSERT_EQ(dialog.PlayState(), 2);
    // Two clicks open and then pause. A value of 50 out of 100 on the 10.5-second clip asks for
    // 5.25 seconds, accepted between 4.9 and 5.3.
    dialog.Slider()->setValue(50);
    EXPECT_TRUE(WaitUntil([&] {
        double p = -1;
        dialog.Player().GetPosition(p);
        return p > 4.9 && p < 5.3;
    }));
    dialog.Player().Close();
}

// As in the main window: paused, the slider shows the picture it points at, not the key frame
// before it (this clip's only key frame is its first picture).
TEST_F(MoviePlayer, PausedSeeksLandOnThePictureTheSliderPointsAt) {
    const std::string file = ClipPath(Clip::OneKeyFrame);
    CMoviePlayerDlg dialog(file);
    dialog.show();
    Click(dialog.PlayPauseButton());
    Click(dialog.PlayPauseButton());
    ASSERT_EQ(dialog.PlayState(), 2);
    // A value of 90 out of 100 on this clip, about 6 seconds long, asks for about 5.4 seconds. A
    // seek to the key frame would land near 0, outside the 5.3 to 5.5 window.
    dialog.Slider()->setValue(90);
    EXPECT_TRUE(WaitUntil([&] {
        double p = -1;
        dialog.Player().GetPosition(p);
        return p > 5.3 && p < 5.5;
    }));
    dialog.Player().Close();
}

// The dialog says which file it plays and where in it the picture is.
TEST_F(MoviePlayer, ShowsTheFilesNameAndAClock) {
    for (const Clip clip : {Clip::OddName, Clip::TenAndAHalf}) {
        const std::string file = ClipPath(clip);
        CMoviePlayerDlg dialog(file);
        dialog.show();
        const QString path = QString::fromStdString(file);
        EXPECT_EQ(dialog.NameLabel()->text(), QFileInfo(path).fileName()) << file;
        EXPECT_EQ(dialog.NameLabel()->toolTip(), path);
        EXPECT_TRUE(dialog.NameLabel()->isVisible());
        // The clock reads 00:00:00 before play and after Stop. It follows a slider move at once,
        // without waiting for the pipeline.
        EXPECT_EQ(dialog.Clock()->text(), "00:00:00");
        Click(dialog.PlayPauseButton());
        EXPECT_TRUE(WaitUntil([&] { return dialog.Clock()->text() == "00:00:01"; }))
            << dialog.Clock()->text().toStdString();
        Click(dialog.PlayPauseButton());
        ASSERT_EQ(dialog.PlayState(), 2);
        dialog.Slider()->setValue(50);
        // Half the length in whole seconds. The 3-second OddName clip gives 1, so 00:00:01; the
        // 10.5-second TenAndAHalf clip gives 5.25, cut to 5, so 00:00:05.
        const int half = static_cast<int>(ClipSeconds(clip) / 2);
        EXPECT_EQ(dialog.Clock()->text(), QString::asprintf("00:00:%02d", half));
        Click(dialog.StopButton());
        EXPECT_EQ(dialog.Clock()->text(), "00:00:00");
    }
}

// The dialog, too, goes back to the start at the end of the media.
TEST_F(MoviePlayer, TheEndOfTheMediaRewinds) {
    const std::string file = ClipPath(Clip::TwoSeconds);
    CMoviePlayerDlg dialog(file);
    dialog.show();
    Click(dialog.PlayPauseButton());
    // At 70 or more the two-second clip is near its end. Falling back to 30 or less within the
    // limit of 6000 shows a rewind, while the state stays playing.
    ASSERT_TRUE(WaitUntil([&] { return dialog.Slider()->value() >= 70; }));
    EXPECT_TRUE(WaitUntil([&] { return dialog.Slider()->value() <= 30; }, 6000));
    EXPECT_EQ(dialog.PlayState(), 1);
    EXPECT_TRUE(Running(dialog));
    dialog.Player().Close();
}

// However the dialog is left, its player is closed first and no pipeline remains.
TEST_F(MoviePlayer, EveryWayOutClosesThePlayer) {
    struct Case {
        const char* name;
        std::function<void(CMoviePlayerDlg&)> leave;
        int result;
    } cases[] = {
        {"Close button", [](CMoviePlayerDlg& d) { Click(d.CloseButton()); }, QDialog::Accepted},
        {"close box", [](CMoviePlayerDlg& d) { d.close(); }, QDialog::Rejected},
        {"Esc key", [](CMoviePlayerDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); },
         QDialog::Rejected},
    };
    const std::string file = ClipPath(Clip::Mp4);
    for (const Case& c : cases) {
        CMoviePlayerDlg dialog(file);
        // open shows the dialog and returns at once, without a nested event loop, so the test
        // keeps running while the dialog is up.
        dialog.open();
        ASSERT_TRUE(WaitUntil([&] { return dialog.isVisible(); })) << c.name;
        Click(dialog.PlayPauseButton());
        ASSERT_TRUE(WaitUntil([&] { return Running(dialog); })) << c.name;
        c.leave(dialog);
        EXPECT_FALSE(dialog.isVisible()) << c.name;
        EXPECT_EQ(dialog.result(), c.result) << c.name;
        EXPECT_FALSE(dialog.Player().IsOpen()) << c.name;
        EXPECT_EQ(CMediaGraph::LivePipelines(), 0) << c.name;
    }
}

} // namespace
