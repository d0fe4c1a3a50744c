/*
 * Tests the image button and the artwork table through gtest on a real parent widget. The fixture
 * places one button at (10,10) in a 120x80 parent with a known window colour, and Shot and Centre
 * read pixels from the button's own grab. Mouse, leave and focus events are sent straight to the
 * button to drive its hover and pressed states; the centre pixel then shows which state image is
 * drawn, and a corner pixel shows whether the parent shows through. Other tests cover disabled
 * drawing, double clicks, the pressed icon shift, missing and transparent icons, setter answers,
 * and the images behind the artwork numbers.
 */
#include "widgets/ArtworkTable.h"
#include "widgets/CImageButton.h"

#include "TestPalette.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QColor kParent(200, 210, 230);
const QColor kHover(220, 30, 30);
const QColor kNormal(30, 160, 30);
const QColor kPressed(30, 30, 220);

// A state image: a solid face inside a black (transparent) border of four pixels.
QImage stateImage(const QColor& face) {
    // The image is the same 40x30 size as the button, so it fills it; the face covers x 4..35 and
    // y 4..25.
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::black);
    for (int y = 4; y < 26; ++y) {
        for (int x = 4; x < 36; ++x) {
            image.setPixelColor(x, y, face);
        }
    }
    return image;
}

struct Fixture {
    // The parent is declared first, so it exists when the button is made as its child; deleting
    // the parent through the unique_ptr also deletes the button.
    std::unique_ptr<QWidget> parent = std::make_unique<QWidget>();
    CImageButton* button = new CImageButton(parent.get());

    Fixture() {
        QPalette palette = TestPalette();
        palette.setColor(QPalette::Window, kParent);
        parent->setPalette(palette);
        // Auto-fill makes the parent paint kParent behind the button, which is what the corner
        // checks look for.
        parent->setAutoFillBackground(true);
        parent->resize(120, 80);
        button->setGeometry(10, 10, 40, 30);
        parent->show();
        QApplication::processEvents();
        // Wherever an earlier test left the pointer, this button starts without it.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
    }
    QImage Shot() const { return button->grab().toImage(); }
    // Pixel (20,15) lies inside the face of every state image.
    QColor Centre() const { return Pixel(Shot(), 20, 15); }
};

void sendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
               QPointF at = QPointF(20, 15)) {
    // The global position is derived from the local point, and sendEvent delivers the event at
    // once, with no event loop needed.
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

struct StateStep {
    const char* name;
    std::function<void(CImageButton*)> action;
    QColor centre;
    bool hover;
};

TEST(ImageButton, BarButtonShowsTheImageOfItsState) {
    Fixture f;
    // LoadStateBitmaps takes the hover, normal and pressed images in that order; the test takes 0
    // as a successful load.
    ASSERT_EQ(f.button->LoadStateBitmaps(stateImage(kHover), 0, stateImage(kNormal), 0,
                                         stateImage(kPressed), 0),
              0);
    // A bar button does not shift its image when pressed.
    EXPECT_EQ(f.button->PressedShift(), QPoint(0, 0));
    // The steps run in order and each one depends on the state the previous one left.
    const std::vector<StateStep> steps = {
        {"at rest", [](CImageButton*) {}, kNormal, false},
        {"mouse over",
         [&](CImageButton* b) { sendMouse(b, QEvent::MouseMove, Qt::NoButton, Qt::NoButton); },
         kHover, true},
        {"pressed",
         [&](CImageButton* b) {
             sendMouse(b, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
         },
         kPressed, true},
        {"released",
         [&](CImageButton* b) {
             sendMouse(b, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
         },
         kHover, true},
        {"left",
         [](CImageButton* b) {
             QEvent leave(QEvent::Leave);
             QApplication::sendEvent(b, &leave);
         },
         kNormal, false},
    };
    for (const StateStep& step : steps) {
        step.action(f.button);
        QApplication::processEvents();
        EXPECT_EQ(f.Centre(), step.centre) << step.name;
        EXPECT_EQ(f.button->IsHovering(), step.hover) << step.name;
        // The transparent colour shows what lies below the button.
        EXPECT_EQ(Pixel(f.Shot(), 1, 1), kParent) << step.name;
    }
}

// A disabled button looks disabled, not held down: its transparent parts still show what
// lies below, and its face is a faded grey of the resting image.
TEST(ImageButton, DisabledBarButtonShowsItsRestingImageGreyedAndFaded) {
    Fixture f;
    f.button->LoadStateBitmaps(stateImage(kHover), 0, stateImage(kNormal), 0, stateImage(kPressed),
                               0);
    f.button->setEnabled(false);
    const QImage shot = f.Shot();
    EXPECT_EQ(Pixel(shot, 1, 1), kParent);
    // Both opposite corners of the border show the parent.
    EXPECT_EQ(Pixel(shot, 38, 28), kParent);
    const QColor face = Pixel(shot, 20, 15);
    EXPECT_NE(face, kNormal);
    EXPECT_NE(face, kPressed);
    // Grey over the parent's light blue: between the two, and no longer green.
    const int grey = qGray(kNormal.rgb());
    EXPECT_LT(face.green(), kNormal.green());
    EXPECT_GT(face.red(), grey);
    EXPECT_LT(face.red(), kParent.red());
    f.button->setEnabled(true);
    // Enabling the button again brings back the plain resting face.
    EXPECT_EQ(Pixel(f.Shot(), 20, 15), kNormal);
}

TEST(ImageButton, DragFromOutsideDoesNotStartTheHoverState) {
    Fixture f;
    f.button->LoadStateBitmaps(stateImage(kHover), 0, stateImage(kNormal), 0, stateImage(kPressed),
                               0);
    QSignalSpy moved(f.button, &CImageButton::mouseMovedOver);
    // A move with the left button already held, as when a drag enters from outside, must not start
    // hover or emit mouseMovedOver.
    sendMouse(f.button, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(f.button->IsHovering());
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(f.Centre(), kNormal);

    // A plain move right after it does start hover and emits the signal once.
    sendMouse(f.button, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(f.button->IsHovering());
    EXPECT_EQ(moved.count(), 1);
}

TEST(ImageButton, DoubleClickCountsAsTwoClicks) {
    Fixture f;
    f.button->LoadStateBitmaps(168, 0, 168, 0, 169, 0);
    QSignalSpy clicked(f.button, &QAbstractButton::clicked);
    // What a quick double click delivers: press, release, double click, release.
    sendMouse(f.button, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    sendMouse(f.button, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    sendMouse(f.button, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    sendMouse(f.button, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    // The double-click event works as a second press, so its release gives a second click.
    EXPECT_EQ(clicked.count(), 2);
}

TEST(ImageButton, FocusLossAndDisablingEndTheHoverState) {
    Fixture f;
    f.button->LoadIconImage(191, 0);
    const std::vector<std::pair<const char*, std::function<void()>>> endings = {
        {"focus out",
         [&] {
             QFocusEvent out(QEvent::FocusOut);
             QApplication::sendEvent(f.button, &out);
         }},
        {"disabled", [&] { f.button->setEnabled(false); }},
    };
    // Each ending starts from an enabled, hovered button, so the earlier ending cannot affect the
    // next.
    for (const auto& [name, end] : endings) {
        f.button->setEnabled(true);
        sendMouse(f.button, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
        ASSERT_TRUE(f.button->IsHovering()) << name;
        end();
        EXPECT_FALSE(f.button->IsHovering()) << name;
    }
}

// The bounding box of pixels that differ from the button's background.
QRect inkBox(const QImage& image, const QColor& background) {
    // A default QRect is empty, so an image that matches the background everywhere gives an empty
    // box.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (Pixel(image, x, y) != background) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

TEST(ImageButton, PressedIconMovesOnePixelRightAndDown) {
    Fixture f;
    f.button->setGeometry(10, 10, 36, 36);
    ASSERT_EQ(f.button->LoadIconImage(191, 0), 0);
    f.button->SetImageAlignment(CImageButton::ALIGN_TOP, true);
    // With no border drawn, only the icon differs from the button face.
    f.button->SetDrawBorder(false);
    const QColor face = TestPalette().color(QPalette::Button);
    const QRect atRest = inkBox(f.Shot(), face);
    ASSERT_FALSE(atRest.isEmpty());
    f.button->setDown(true);
    const QRect pressed = inkBox(f.Shot(), face);
    // Pressing moves the whole icon by exactly (1,1).
    EXPECT_EQ(pressed, atRest.translated(1, 1));
}

TEST(ImageButton, MissingIconShowsOnlyTheBackground) {
    Fixture f;
    // An unknown number still answers 0 and draws nothing over the face.
    EXPECT_EQ(f.button->LoadIconImage(999, 0), 0);
    EXPECT_TRUE(inkBox(f.Shot(), TestPalette().color(QPalette::Button)).isEmpty());
}

TEST(ImageButton, TransparentIconButtonShowsTheParentBehindIt) {
    Fixture f;
    f.button->LoadIconImage(191, 0);
    f.button->SetTransparentBackground(true);
    const QImage shot = f.Shot();
    EXPECT_EQ(Pixel(shot, 1, 1), kParent);
    // The icon still draws over the parent's colour.
    EXPECT_FALSE(inkBox(shot, kParent).isEmpty()) << "the icon shows";
}

TEST(ImageButton, SettersAnswerAsDocumented) {
    Fixture f;
    // The value 4 is accepted and reads back as ALIGN_LEFT; 3 answers 0.
    EXPECT_EQ(f.button->SetImageAlignment(4, true), 4);
    EXPECT_EQ(f.button->ImageAlignment(), CImageButton::ALIGN_LEFT);
    EXPECT_EQ(f.button->SetImageAlignment(3, true), 0);
    EXPECT_EQ(f.button->LoadStateBitmaps(152, 0, 153, 0, 154, 0), 0);
    // The size hint is the size of the normal (second) image.
    EXPECT_EQ(f.button->sizeHint(), LoadArtworkImage(153).size());

    f.button->SetTooltip("Start convert", true);
    EXPECT_EQ(f.button->toolTip(), "Start convert");
    f.button->SetTooltip(QString(), true);
    // With true, an empty text leaves the shown tooltip as it was.
    EXPECT_EQ(f.button->toolTip(), "Start convert");
    f.button->SetTooltip("Stop convert", false);
    // With false the text is kept in TooltipText but not shown as the tooltip.
    EXPECT_TRUE(f.button->toolTip().isEmpty());
    EXPECT_EQ(f.button->TooltipText(), "Stop convert");
}

TEST(ArtworkTable, EveryNumberTheWindowsAskForHasAnImage) {
    const int numbers[] = {128, 130, 152, 153, 154, 158, 164, 166, 167, 168, 169, 170,
                           171, 172, 176, 177, 178, 185, 186, 187, 190, 191, 192, 193};
    for (int number : numbers) {
        const QImage image = LoadArtworkImage(number);
        ASSERT_FALSE(image.isNull()) << number;
        // Comparing against transparent black means each image must hold at least one pixel that
        // is not fully transparent black.
        EXPECT_FALSE(inkBox(image, QColor(0, 0, 0, 0)).isEmpty()) << number << " draws something";
    }
    EXPECT_TRUE(ArtworkPath(999).isEmpty());
    EXPECT_TRUE(LoadArtworkImage(999).isNull());

    const QVector<QPixmap> boxes = HeaderCheckImages();
    // The header check images come as three, the first 16x16, and the second and third must
    // differ.
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0].size(), QSize(16, 16));
    EXPECT_NE(boxes[1].toImage(), boxes[2].toImage());
}

} // namespace
