// The main window's preview area: its state machine, slider, clock and picture, on real
// pipelines playing generated clips.
#include "PreviewClips.h"
#include "preview/CMediaGraph.h"
#include "preview/CPreviewArea.h"
#include "preview/CVideoPicture.h"
#include "preview/PreviewButton.h"
#include "widgets/CImageButton.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace previewtest;

namespace {

// A real player that also counts what it is asked.
class CountingPlayer : public CPreviewPlayer {
public:
    // Counts the Open, GetDuration and Seek calls and keeps the last seek's target and exactness.
    // Each override records first, then forwards to CPreviewPlayer unchanged.
    int opens = 0;
    int durationReads = 0;
    int seeks = 0;
    double lastSeek = -1;
    bool lastExact = false;

    int Open(const std::string& name, CVideoPicture* display, QObject* notify) override {
        ++opens;
        return CPreviewPlayer::Open(name, display, notify);
    }
    bool GetDuration(double& seconds) override {
        ++durationReads;
        return CPreviewPlayer::GetDuration(seconds);
    }
    bool Seek(double seconds, bool exact) override {
        ++seeks;
        lastSeek = seconds;
        lastExact = exact;
        return CPreviewPlayer::Seek(seconds, exact);
    }
};

// Builds an area around a CountingPlayer and keeps a raw pointer to it. The area owns the player,
// so the pointer is valid only while area lives.
struct AreaUnderTest {
    CountingPlayer* player;
    std::unique_ptr<CPreviewArea> area;
    std::string selected;

    AreaUnderTest() {
        auto counting = std::make_unique<CountingPlayer>();
        player = counting.get();
        area = std::make_unique<CPreviewArea>(nullptr, std::move(counting));
        // The area asks this lambda for the selected file. Because the lambda captures this, an
        // AreaUnderTest must stay where it was built.
        area->SetSelectedFileSource([this] { return selected; });
        area->resize(360, 320);
        area->show();
    }

    // Answers -1 if the player reports no position.
    double Position() {
        double seconds = -1;
        area->Player().GetPosition(seconds);
        return seconds;
    }
    bool Running() { return player->Graph() != nullptr && player->Graph()->IsRunning(); }
    QString ClockText() const { return area->Clock()->text(); }
};

class PreviewArea : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(CMediaGraph::LivePipelines(), 0); }
};

// Play, Pause and Stop are three image buttons, each aligned to the top with its tooltip active.
// The clock is right-aligned and starts at 00:00:00.
TEST_F(PreviewArea, StartsClosedWithItsControls) {
    AreaUnderTest t;
    EXPECT_EQ(t.area->PlayState(), 0);
    EXPECT_EQ(t.area->Slider()->minimum(), 0);
    EXPECT_EQ(t.area->Slider()->maximum(), 100);
    EXPECT_EQ(t.area->Slider()->value(), 0);
    EXPECT_EQ(t.ClockText(), "00:00:00");
    EXPECT_TRUE(t.area->Clock()->alignment() & Qt::AlignRight);
    struct Button {
        QAbstractButton* button;
        const char* objectName;
        int icon;
        const char* tip;
    } buttons[] = {{t.area->PlayButton(), "ctl1046", 191, "Play"},
                   {t.area->PauseButton(), "ctl1047", 190, "Pause"},
                   {t.area->StopButton(), "ctl1048", 192, "Stop"}};
    for (const Button& b : buttons) {
        EXPECT_EQ(b.button->objectName(), b.objectName);
        EXPECT_EQ(PreviewButtonIcon(b.button), b.icon) << b.objectName;
        EXPECT_EQ(b.button->toolTip(), b.tip);
        const auto* image = qobject_cast<const CImageButton*>(b.button);
        ASSERT_NE(image, nullptr) << b.objectName;
        EXPECT_EQ(image->ImageAlignment(), CImageButton::ALIGN_TOP);
        EXPECT_TRUE(image->IsTooltipActive());
    }
    EXPECT_EQ(t.area->Picture()->objectName(), "ctl1052");
    EXPECT_EQ(t.area->Slider()->objectName(), "ctl1050");
    EXPECT_EQ(t.area->Clock()->objectName(), "ctl1053");
}

// Commands that find nothing to act on leave the area closed and open no pipeline.
TEST_F(PreviewArea, CommandsWhileClosedDoNothing) {
    struct Case {
        const char* name;
        std::function<void(AreaUnderTest&)> command;
    } cases[] = {
        {"Play with no file", [](AreaUnderTest& t) { t.area->Play(); }},
        {"Play button with no file",
         [](AreaUnderTest& t) { QTest::mouseClick(t.area->PlayButton(), Qt::LeftButton); }},
        {"Pause", [](AreaUnderTest& t) { t.area->Pause(); }},
        {"Pause button",
         [](AreaUnderTest& t) { QTest::mouseClick(t.area->PauseButton(), Qt::LeftButton); }},
        {"Stop", [](AreaUnderTest& t) { t.area->Stop(); }},
        {"slider moved", [](AreaUnderTest& t) { t.area->Slider()->setValue(40); }},
    };
    // Each case gets a fresh area, and RunEvents(50) gives any posted work the chance to run
    // before the checks.
    for (const Case& c : cases) {
        AreaUnderTest t;
        c.command(t);
        RunEvents(50);
        EXPECT_EQ(t.area->PlayState(), 0) << c.name;
        EXPECT_FALSE(t.player->IsOpen()) << c.name;
        EXPECT_EQ(t.player->opens, 0) << c.name;
        EXPECT_EQ(t.player->seeks, 0) << c.name;
        EXPECT_EQ(t.ClockText(), "00:00:00") << c.name;
        EXPECT_EQ(CMediaGraph::LivePipelines(), 0) << c.name;
    }
}

TEST_F(PreviewArea, PlayPauseResumeAndStop) {
    AreaUnderTest t;
    t.selected = ClipPath(Clip::Mp4);
    // Play with a selected file opens it, reads its length once and starts the timer that moves
    // the slider and the clock.
    QTest::mouseClick(t.area->PlayButton(), Qt::LeftButton);
    EXPECT_EQ(t.area->PlayState(), 1);
    EXPECT_EQ(t.area->CurrentPreviewPath(), t.selected);
    EXPECT_NEAR(t.area->Duration(), 3, 0.3);
    EXPECT_EQ(t.player->durationReads, 1);
    EXPECT_TRUE(WaitUntil([&] { return t.Running(); }));
    // The timer moves the slider and the clock along.
    EXPECT_TRUE(WaitUntil([&] { return t.area->Slider()->value() >= 40; }));
    EXPECT_TRUE(WaitUntil([&] { return t.ClockText() == "00:00:01"; }));

    QTest::mouseClick(t.area->PauseButton(), Qt::LeftButton);
    EXPECT_EQ(t.area->PlayState(), 2);
    EXPECT_TRUE(WaitUntil([&] { return t.player->Graph()->IsPaused(); }));
    const int pausedAt = t.area->Slider()->value();
    // Three hundred rounds of events pass without the slider moving, which shows the timer is
    // stopped while paused.
    RunEvents(300);
    EXPECT_EQ(t.area->Slider()->value(), pausedAt) << "no timer while paused";

    // Resuming does not read the length again.
    t.area->Play();
    EXPECT_EQ(t.area->PlayState(), 1);
    EXPECT_EQ(t.player->durationReads, 1);
    // Still only one Open: resuming a paused file reuses the graph that is already open.
    EXPECT_EQ(t.player->opens, 1);
    EXPECT_TRUE(WaitUntil([&] { return t.Running(); }));

    QTest::mouseClick(t.area->StopButton(), Qt::LeftButton);
    EXPECT_EQ(t.area->PlayState(), 0);
    EXPECT_FALSE(t.player->IsOpen());
    EXPECT_EQ(t.area->Slider()->value(), 0);
    EXPECT_EQ(t.ClockText(), "00:00:00");
    EXPECT_EQ(CMediaGraph::LivePipelines(), 0);
}

// Play again while a file is open: the same row goes on, another row starts anew.
TEST_F(PreviewArea, PlayWhileOpenFollowsTheSelection) {
    // Each case plays the MP4, pauses if asked, changes the selection and plays again. Only a
    // different file is reopened; the same file or an empty selection keeps the MP4. Either way
    // exactly one pipeline stays live.
    struct Case {
        const char* name;
        bool pauseFirst;
        Clip second; // Clip::Garbage here stands for "no row selected"
        bool reopens;
        int state;
    } cases[] = {
        {"playing, same row", false, Clip::Mp4, false, 1},
        {"playing, no row", false, Clip::Garbage, false, 1},
        {"playing, another row", false, Clip::Mkv, true, 1},
        {"paused, same row resumes", true, Clip::Mp4, false, 1},
        {"paused, another row", true, Clip::Avi, true, 1},
    };
    for (const Case& c : cases) {
        AreaUnderTest t;
        t.selected = ClipPath(Clip::Mp4);
        t.area->Play();
        ASSERT_TRUE(WaitUntil([&] { return t.Running(); })) << c.name;
        if (c.pauseFirst) {
            t.area->Pause();
        }
        // Clip::Garbage maps to an empty selection here and never to its own path.
        t.selected = c.second == Clip::Garbage ? std::string() : ClipPath(c.second);
        t.area->Play();
        EXPECT_EQ(t.area->PlayState(), c.state) << c.name;
        EXPECT_EQ(t.player->opens, c.reopens ? 2 : 1) << c.name;
        const std::string expected = c.reopens ? ClipPath(c.second) : ClipPath(Clip::Mp4);
        EXPECT_EQ(t.player->FileName(), expected) << c.name;
        EXPECT_EQ(t.area->CurrentPreviewPath(), expected) << c.name;
        EXPECT_EQ(CMediaGraph::LivePipelines(), 1) << c.name;
        EXPECT_TRUE(WaitUntil([&] { return t.Running(); })) << c.name;
        if (c.reopens) {
            // A position under 1.5 seconds shows the new file started from its beginning, not from
            // the old file's position.
            EXPECT_LT(t.Position(), 1.5) << c.name << ": the new file plays from its start";
        }
    }
}

TEST_F(PreviewArea, PlayWithoutASelectionReplaysTheLastFile) {
    AreaUnderTest t;
    t.selected = ClipPath(Clip::Flv);
    t.area->Play();
    t.area->Stop();
    t.selected.clear();
    // With nothing selected, Play reopens the file played last, even after Stop has closed it.
    t.area->Play();
    EXPECT_EQ(t.area->PlayState(), 1);
    EXPECT_EQ(t.player->FileName(), ClipPath(Clip::Flv));
    t.area->Stop();
}

TEST_F(PreviewArea, TheEndOfTheMediaRewindsAndPlaybackGoesOn) {
    AreaUnderTest t;
    t.selected = ClipPath(Clip::TwoSeconds);
    t.area->Play();
    ASSERT_TRUE(WaitUntil([&] { return t.area->Slider()->value() >= 70; }));
    // After the end the position returns to 0 and the next ticks move the slider back.
    EXPECT_TRUE(WaitUntil([&] { return t.area->Slider()->value() <= 30; }, 6000));
    EXPECT_EQ(t.area->PlayState(), 1);
    EXPECT_TRUE(t.Running());
    EXPECT_TRUE(WaitUntil([&] { return t.area->Slider()->value() >= 20; })) << "the timer goes on";
    t.area->Stop();
}

TEST_F(PreviewArea, SliderAtHalfSeeksToHalfTheLength) {
    AreaUnderTest t;
    t.selected = ClipPath(Clip::TenAndAHalf);
    t.area->Play();
    // The clip is 10.5 seconds long, which makes the arithmetic below exact.
    ASSERT_NEAR(t.area->Duration(), 10.5, 0.05);
    t.area->Pause();
    t.area->Slider()->setValue(50);
    // A value of 50 out of 100 seeks at once to 10.5 x 0.5 = 5.25 seconds. The clock shows the
    // whole seconds, 00:00:05.
    EXPECT_NEAR(t.player->lastSeek, t.area->Duration() * 0.5, 1e-9);
    EXPECT_EQ(t.ClockText(), "00:00:05");
    EXPECT_TRUE(WaitUntil([&] {
        const double p = t.Position();
        return p > 4.9 && p < 5.3;
    })) << t.Position();
    // A key press on the slider is a move too.
    t.area->Slider()->setFocus();
    QTest::keyClick(t.area->Slider(), Qt::Key_Right);
    // The right arrow steps the slider by one, to 51, which seeks to 10.5 x 0.51 = 5.355 seconds.
    EXPECT_EQ(t.area->Slider()->value(), 51);
    EXPECT_NEAR(t.player->lastSeek, t.area->Duration() * 0.51, 1e-9);
    t.area->Stop();
}

// In a clip whose only key frame is its first picture, a seek to a key frame always shows the
// start. Paused, and when the slider is let go, the picture is the one the slider points at;
// only a drag during play goes by key frames, to keep up with the hand.
TEST_F(PreviewArea, SeeksLandExactlyWhenPausedAndWhenTheSliderIsLetGo) {
    AreaUnderTest t;
    t.selected = ClipPath(Clip::OneKeyFrame);
    t.area->Play();
    ASSERT_NEAR(t.area->Duration(), 6.0, 0.1);
    // Waits until the position lies between from and to, both ends included.
    auto near = [&](double from, double to) {
        return WaitUntil([&] {
            const double p = t.Position();
            return p >= from && p <= to;
        });
    };

    t.area->Pause();
    // While paused, 90 out of 100 on the 6-second clip is an exact seek to 5.4 seconds, shown on
    // the clock as 00:00:05.
    t.area->Slider()->setValue(90);
    EXPECT_TRUE(t.player->lastExact);
    EXPECT_TRUE(near(5.3, 5.5)) << t.Position();
    EXPECT_EQ(t.ClockText(), "00:00:05");

    // Playing on from there, through the end and the rewind, and past the first seconds.
    t.area->Play();
    // From 5.4 seconds the clip ends within a second and rewinds, so a position between 1.5 and
    // 4.0 means play went on through the end.
    ASSERT_TRUE(near(1.5, 4.0)) << t.Position();
    // A drag to the middle during play lands on the key frame, the start; letting go lands on
    // the middle itself.
    QSlider* slider = t.area->Slider();
    // With the slider held down, the move counts as a drag: the seek is inexact and lands on the
    // only key frame, near 0.
    slider->setSliderDown(true);
    slider->setValue(50);
    EXPECT_FALSE(t.player->lastExact);
    EXPECT_TRUE(near(0.0, 1.0)) << t.Position();
    slider->setSliderDown(false);
    // Letting go seeks exactly to the slider's 50, half of 6 seconds, so 3.0 seconds.
    EXPECT_TRUE(t.player->lastExact);
    EXPECT_NEAR(t.player->lastSeek, 3.0, 0.1);
    EXPECT_TRUE(near(2.9, 4.5)) << t.Position();
    t.area->Stop();
}

// Files without a usable length never divide: the slider stays at 0 and does not seek.
TEST_F(PreviewArea, NoUsableLengthKeepsTheSliderAtTheStart) {
    struct Case {
        const char* name;
        Clip clip;
    } cases[] = {{"random bytes", Clip::Garbage}, {"no samples", Clip::Silence}};
    for (const Case& c : cases) {
        AreaUnderTest t;
        t.selected = ClipPath(c.clip);
        t.area->Play();
        // Random bytes and a clip without samples both still enter state 1, but report a length of
        // 0 or less.
        EXPECT_EQ(t.area->PlayState(), 1) << c.name;
        RunEvents(400);
        EXPECT_LE(t.area->Duration(), 0.0) << c.name;
        EXPECT_EQ(t.area->Slider()->value(), 0) << c.name;
        // The slider move is undone at once and no seek reaches the player, since turning a slider
        // value into a position would need the length as a divisor.
        t.area->Slider()->setValue(40);
        EXPECT_EQ(t.area->Slider()->value(), 0) << c.name;
        EXPECT_EQ(t.player->seeks, 0) << c.name;
        RunEvents(200);
        t.area->Stop();
        EXPECT_EQ(t.area->PlayState(), 0) << c.name;
    }
}

TEST_F(PreviewArea, FramesReachThePictureAndTheIdlePictureReturns) {
    AreaUnderTest t;
    CVideoPicture* picture = t.area->Picture();
    RunEvents(50);
    // The idle picture, grabbed before any file plays, is the reference for both comparisons
    // below.
    const QImage idle = picture->grab().toImage();
    ASSERT_FALSE(idle.isNull());

    t.selected = ClipPath(Clip::Mp4);
    t.area->Play();
    ASSERT_TRUE(WaitUntil([&] { return picture->FramesReceived() > 5; }));
    RunEvents(50);
    const QImage playing = picture->grab().toImage();
    ASSERT_EQ(playing.size(), idle.size());
    int changed = 0;
    // Compares every fourth pixel in each direction.
    for (int y = 0; y < idle.height(); y += 4) {
        for (int x = 0; x < idle.width(); x += 4) {
            changed += playing.pixel(x, y) != idle.pixel(x, y) ? 1 : 0;
        }
    }
    // The sample count rounds up on each axis. A 100 x 75 picture gives 25 x 19 = 475 samples, of
    // which more than 158 must differ.
    const int sampled = ((idle.width() + 3) / 4) * ((idle.height() + 3) / 4);
    EXPECT_GT(changed, sampled / 3) << "the test picture replaced the idle one";

    t.area->Stop();
    EXPECT_TRUE(WaitUntil([&] { return !picture->HasFrame(); }));
    RunEvents(50);
    // After Stop the picture paints exactly the idle image again, pixel for pixel.
    EXPECT_EQ(picture->grab().toImage(), idle);
}

TEST_F(PreviewArea, StopFromAnotherThreadIsCarriedOutOnTheWindowsThread) {
    AreaUnderTest t;
    t.selected = ClipPath(Clip::Mp4);
    t.area->Play();
    ASSERT_TRUE(WaitUntil([&] { return t.Running(); }));
    // StopFromAnyThread only posts the stop. The area's state and its player change later, when
    // the window's thread runs events.
    std::thread worker([&] { t.area->StopFromAnyThread(); });
    worker.join();
    // Nothing was touched from the worker's thread.
    EXPECT_EQ(t.area->PlayState(), 1);
    EXPECT_TRUE(t.player->IsOpen());
    EXPECT_TRUE(WaitUntil([&] { return t.area->PlayState() == 0; }));
    EXPECT_FALSE(t.player->IsOpen());
    EXPECT_EQ(t.ClockText(), "00:00:00");
}

// Destroying the area while it plays must release its pipeline.
TEST_F(PreviewArea, ClosingTheWindowClosesThePreview) {
    {
        AreaUnderTest t;
        t.selected = ClipPath(Clip::Mkv);
        t.area->Play();
        ASSERT_TRUE(WaitUntil([&] { return t.Running(); }));
        EXPECT_EQ(CMediaGraph::LivePipelines(), 1);
    }
    EXPECT_EQ(CMediaGraph::LivePipelines(), 0);
}

} // namespace
