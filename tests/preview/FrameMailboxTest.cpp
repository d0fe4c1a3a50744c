// Pictures handed from another thread to the picture widget: only the newest is kept and
// one wake-up waits at a time, however many frames arrive.
#include "PreviewClips.h"
#include "preview/CFrameMailbox.h"
#include "preview/CVideoPicture.h"

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace previewtest;

namespace {

// Each shade gives its own colour, with red equal to shade and green equal to 255 - shade, so a
// single grabbed pixel tells which frame is shown.
QImage Filled(int shade) {
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(qRgb(shade, 255 - shade, 40));
    return image;
}

TEST(FrameMailbox, ABusyWindowGetsOnlyTheNewestFrame) {
    CVideoPicture picture;
    std::shared_ptr<CFrameMailbox> mailbox = picture.Mailbox();
    std::thread streaming([&] {
        for (int shade = 0; shade < 200; ++shade) {
            mailbox->Deliver(Filled(shade));
        }
    });
    streaming.join();
    QCoreApplication::processEvents();
    // All 200 deliveries happen before the event loop runs, yet together they queue only one
    // wake-up.
    EXPECT_EQ(picture.FramesReceived(), 1) << "one wake-up for the whole burst";
    ASSERT_TRUE(picture.HasFrame());

    // The next frame wakes the widget again.
    mailbox->Deliver(Filled(7));
    QCoreApplication::processEvents();
    EXPECT_EQ(picture.FramesReceived(), 2);

    mailbox->Clear();
    QCoreApplication::processEvents();
    EXPECT_FALSE(picture.HasFrame()) << "a cleared mailbox shows the idle picture";
}

TEST(FrameMailbox, TheNewestFrameIsWhatThePictureShows) {
    CVideoPicture picture;
    picture.resize(32, 24);
    picture.Mailbox()->Deliver(Filled(10));
    picture.Mailbox()->Deliver(Filled(190));
    QCoreApplication::processEvents();
    const QImage shown = picture.grab().toImage();
    // Shade 190 gives green 255 - 190 = 65, so the later of the two frames is the one painted.
    EXPECT_EQ(shown.pixel(16, 12), qRgb(190, 65, 40));
}

TEST(FrameMailbox, FramesAfterThePictureIsGoneWakeNobody) {
    std::shared_ptr<CFrameMailbox> kept;
    {
        CVideoPicture picture;
        // The shared pointer keeps the mailbox alive after the picture is destroyed. A later
        // delivery must not reach the gone widget, and Take still hands back that frame.
        kept = picture.Mailbox();
    }
    kept->Deliver(Filled(3));
    RunEvents(20);
    EXPECT_EQ(kept->Take(), Filled(3));
}

} // namespace
