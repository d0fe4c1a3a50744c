/*
 * Tests the hyperlink label and how it opens addresses. It checks the failure reason text for each
 * code, UrlOpenResultCode's mapping of an opener run onto those codes, OpenUrl against a scripted
 * xdg-open, and the widget's clicks, colours, hover and size. Clicks go either to an opener set
 * with SetOpener or to the real one found on PATH. The widget reports the code through
 * OpenFinished, and on failure shows a warning box, which MessageBoxAnswerer closes and records.
 * Only a successful open turns a link visited.
 */
#include "NamedCase.h"
#include "OpenerStandIn.h"
#include "ScopedPath.h"
#include "support/TestSupport.h"
#include "ui/dialogs/CHyperLink.h"
#include "ui/dialogs/HyperlinkFailureText.h"
#include "ui/dialogs/UrlOpener.h"

#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using table_rows::operator<<;

// A result code and the reason text expected for it.
struct ReasonCase {
    int code;
    const char* reason;
};

class HyperlinkReason : public testing::TestWithParam<ReasonCase> {};

// The full warning text is a fixed heading, a blank line, then the reason.
TEST_P(HyperlinkReason, MatchesTheCode) {
    EXPECT_EQ(HyperlinkFailureReason(GetParam().code), GetParam().reason);
    EXPECT_EQ(HyperlinkFailureText(GetParam().code),
              std::string("Unable to open hyperlink:\n\n") + GetParam().reason);
}

// Codes without a reason of their own, including 33 and negative ones, fall back to Unknown Error
// with the number in brackets.
INSTANTIATE_TEST_SUITE_P(
    Table, HyperlinkReason,
    testing::Values(
        ReasonCase{31, "There is no application associated\nwith the given filename extension."},
        ReasonCase{26, "A sharing violation occurred. "},
        ReasonCase{4, "Unknown Error (4) occurred."},
        ReasonCase{0, "The operating system is out\nof memory or resources."},
        ReasonCase{2, "The specified file was not found."},
        ReasonCase{30, "The DDE transaction could not\nbe completed because other DDE "
                       "transactions\nwere being processed."},
        ReasonCase{32, "The specified dynamic-link library was not found."},
        ReasonCase{33, "Unknown Error (33) occurred."},
        ReasonCase{-143, "Unknown Error (-143) occurred."}));

// The row's name, a finished or failed opener run, and the code UrlOpenResultCode should give for
// it.
struct OutcomeCase {
    const char* name;
    ProgramRunResult run;
    int want;
};

// A run that never started, holding the given start error number.
ProgramRunResult NotStarted(int error) {
    ProgramRunResult run;
    run.startError = error;
    return run;
}

// A run that started and exited with the given status.
ProgramRunResult Ended(int status) {
    ProgramRunResult run;
    run.started = true;
    run.exited = true;
    run.exitStatus = status;
    return run;
}

// A run that started and has not exited.
ProgramRunResult StillRunning() {
    ProgramRunResult run;
    run.started = true;
    return run;
}

class OpenerOutcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(OpenerOutcome, MapsOntoResultCodes) {
    EXPECT_EQ(UrlOpenResultCode(GetParam().run), GetParam().want);
}

// Exit status 0 and a run still going both count as success. Statuses 1, 2 and 4 pass through
// unchanged, 3 becomes 31, and 143 becomes -143. Start errors map on their own: 2 becomes 31, 13
// and 1 become 5, 12 becomes 8, and 40 becomes -40.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenerOutcome,
    testing::Values(OutcomeCase{"Opened", Ended(0), URL_OPEN_SUCCESS},
                    OutcomeCase{"StillShowing", StillRunning(), URL_OPEN_SUCCESS},
                    OutcomeCase{"FileMissing", Ended(2), 2}, OutcomeCase{"NoHandler", Ended(3), 31},
                    OutcomeCase{"ActionFailed", Ended(4), 4}, OutcomeCase{"BadSyntax", Ended(1), 1},
                    OutcomeCase{"KilledBySignal", Ended(143), -143},
                    OutcomeCase{"OpenerNotInstalled", NotStarted(2), 31},
                    OutcomeCase{"NoRight", NotStarted(13), 5},
                    OutcomeCase{"NotPermitted", NotStarted(1), 5},
                    OutcomeCase{"NoMemory", NotStarted(12), 8},
                    OutcomeCase{"OtherStartError", NotStarted(40), -40}),
    [](const auto& info) { return std::string(info.param.name); });

struct StandInCase {
    const char* name;
    const char* body;
    int want;
};

class UrlOpenerStandIn : public testing::TestWithParam<StandInCase> {};

TEST_P(UrlOpenerStandIn, AnswersWhatTheOpenerReported) {
    OpenerStandIn standIn(GetParam().body);
    // OpenUrl runs URL_OPENER_PROGRAM by name, so the script in the first PATH folder answers.
    // /usr/bin and /bin stay on PATH for the commands the script bodies use.
    ScopedPath path(standIn.Folder() + ":/usr/bin:/bin");
    const std::string address = "file:///tmp/a folder/index.html";
    // The sleeping row outlasts the wait of 1000 passed here and is still expected to give
    // success.
    EXPECT_EQ(OpenUrl(address, URL_OPENER_PROGRAM, 1000), GetParam().want);
    // The address arrives whole, as one argument, spaces and all.
    EXPECT_EQ(standIn.Arguments(), "1\n" + address + "\n");
}

INSTANTIATE_TEST_SUITE_P(Table, UrlOpenerStandIn,
                         testing::Values(StandInCase{"Opened", "exit 0", URL_OPEN_SUCCESS},
                                         StandInCase{"FileMissing", "exit 2", 2},
                                         StandInCase{"NoHandler", "exit 3", 31},
                                         StandInCase{"ActionFailed", "exit 4", 4},
                                         // An opener that stays with its page.
                                         StandInCase{"StaysOpen", "sleep 3", URL_OPEN_SUCCESS}),
                         [](const auto& info) { return std::string(info.param.name); });

// Answers the next message box with its default button and keeps its text.
class MessageBoxAnswerer {
public:
    // It polls every 20 ms from the event loop, so it still runs while a modal box is open. Only a
    // QMessageBox that is the active modal widget is answered.
    MessageBoxAnswerer() {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                m_text = box->text();
                m_icon = box->icon();
                m_title = box->windowTitle();
                ++m_count;
                // The Ok answer closes the box. m_count lets a test check that exactly one box
                // appeared, or none.
                box->done(QMessageBox::Ok);
            }
        });
        m_timer.start();
    }
    // The text, title and icon of the last box answered.
    QString m_text;
    QString m_title;
    QMessageBox::Icon m_icon = QMessageBox::NoIcon;
    int m_count = 0;

private:
    QTimer m_timer;
};

// Upper bound, in milliseconds, for OpenFinished to arrive after a click.
constexpr int OPEN_WAIT_MS = 10000;

QPoint Centre(const QWidget* widget) {
    return widget->rect().center();
}

// Qt drops a move to where the pointer already is (an earlier test may have left it at the
// same spot): step beside the centre first.
void HoverOver(CHyperLink* link) {
    QTest::mouseMove(link, QPoint(1, 1));
    QTest::mouseMove(link, Centre(link));
}

class HyperlinkClick : public testing::TestWithParam<int> {};

TEST_P(HyperlinkClick, FailureShowsTheReason) {
    const int code = GetParam();
    QWidget window;
    // The window is the link's parent, so it deletes the link along with itself.
    auto* link = new CHyperLink("Home page", &window, "https://example.org/");
    std::atomic<int> calls{0};
    link->SetOpener([&calls, code](const std::string&) {
        ++calls;
        return code;
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // It is started after the window is shown and before the click, so the box that the failure
    // raises is caught.
    MessageBoxAnswerer answerer;
    QSignalSpy finished(link, &CHyperLink::OpenFinished);
    QTest::mouseClick(link, Qt::LeftButton, {}, Centre(link));
    ASSERT_TRUE(finished.wait(OPEN_WAIT_MS));
    // Every row's code is a failure, so the test expects one call, one warning box with that
    // code's text, and the link still unvisited in its link colour.
    EXPECT_EQ(finished.at(0).at(0).toInt(), code);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answerer.m_count, 1);
    EXPECT_EQ(answerer.m_text.toStdString(), HyperlinkFailureText(code));
    EXPECT_EQ(answerer.m_icon, QMessageBox::Warning);
    EXPECT_EQ(answerer.m_title, "Warning");
    EXPECT_FALSE(link->IsVisited());
    EXPECT_EQ(link->CurrentTextColour(), CHyperLink::LINK_COLOUR);
}

INSTANTIATE_TEST_SUITE_P(Codes, HyperlinkClick, testing::Values(31, 26, 4, 2));

// PATH holds only an empty folder, so the real opener cannot start. That start failure is expected
// to come back as URL_OPEN_NO_ASSOCIATION with the text for 31, as in the OpenerNotInstalled row.
TEST(Hyperlink, ClickWithTheRealOpenerMissingWarnsOfNoAssociation) {
    testsupport::TempFolder empty;
    ScopedPath path(empty.path());
    QWidget window;
    auto* link = new CHyperLink("Help", &window, "file:///tmp/index.html");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    MessageBoxAnswerer answerer;
    QSignalSpy finished(link, &CHyperLink::OpenFinished);
    QTest::mouseClick(link, Qt::LeftButton, {}, Centre(link));
    ASSERT_TRUE(finished.wait(OPEN_WAIT_MS));
    EXPECT_EQ(finished.at(0).at(0).toInt(), URL_OPEN_NO_ASSOCIATION);
    EXPECT_EQ(answerer.m_text.toStdString(), HyperlinkFailureText(31));
}

// Whether any pixel of the picture has exactly this colour (the underline is drawn solid).
bool HasPixelOf(const QImage& image, const QColor& colour) {
    // It compares rgb() only, so alpha plays no part, and it stops at the first match.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).rgb() == colour.rgb()) {
                return true;
            }
        }
    }
    return false;
}

TEST(Hyperlink, SuccessTurnsTheLinkVisitedForGood) {
    QWidget window;
    auto* link = new CHyperLink("Home page", &window, "https://example.org/");
    link->SetUnderline(true);
    std::atomic<int> calls{0};
    // The opener succeeds only for the link's own address. Any other address would give 0 and
    // raise a warning box.
    link->SetOpener([&calls](const std::string& address) {
        ++calls;
        return address == "https://example.org/" ? URL_OPEN_SUCCESS : 0;
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Before any click, the underline is drawn in the link colour and no pixel is in the visited
    // colour.
    EXPECT_TRUE(HasPixelOf(link->grab().toImage(), CHyperLink::LINK_COLOUR));
    EXPECT_FALSE(HasPixelOf(link->grab().toImage(), CHyperLink::VISITED_COLOUR));

    MessageBoxAnswerer answerer;
    QSignalSpy finished(link, &CHyperLink::OpenFinished);
    QTest::mouseClick(link, Qt::LeftButton, {}, Centre(link));
    ASSERT_TRUE(finished.wait(OPEN_WAIT_MS));
    EXPECT_EQ(answerer.m_count, 0);
    EXPECT_TRUE(link->IsVisited());
    EXPECT_EQ(link->CurrentTextColour(), CHyperLink::VISITED_COLOUR);
    EXPECT_TRUE(HasPixelOf(link->grab().toImage(), CHyperLink::VISITED_COLOUR));

    // Hovering shows the hover colour and ends in the visited one again.
    HoverOver(link);
    EXPECT_TRUE(link->IsHovering());
    EXPECT_EQ(link->CurrentTextColour(), CHyperLink::HOVER_COLOUR);
    // A Leave event is sent directly instead of moving the pointer out. IsHovering is then polled
    // for up to 2000 ms rather than checked at once.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    QTRY_VERIFY_WITH_TIMEOUT(!link->IsHovering(), 2000);
    EXPECT_EQ(link->CurrentTextColour(), CHyperLink::VISITED_COLOUR);
    // Hovering and leaving do not open the address a second time.
    EXPECT_EQ(calls, 1);
}

TEST(Hyperlink, HoverLastsWhileThePointerStaysOver) {
    QWidget window;
    auto* link = new CHyperLink("Home page", &window, "https://example.org/");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    HoverOver(link);
    ASSERT_TRUE(link->IsHovering());
    // Several hover ticks pass with the pointer still inside.
    QTest::qWait(3 * CHyperLink::HOVER_PERIOD_MS);
    EXPECT_TRUE(link->IsHovering());
    // Either a pixel in the hover colour or the reported text colour is accepted as proof of
    // hover.
    EXPECT_TRUE(HasPixelOf(link->grab().toImage(), CHyperLink::HOVER_COLOUR) ||
                link->CurrentTextColour() == CHyperLink::HOVER_COLOUR);
    // While hovering, the link shows the pointing-hand cursor.
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
}

// With no address, a click must neither call the opener nor emit OpenFinished within 300 ms.
TEST(Hyperlink, EmptyAddressIgnoresClicks) {
    QWidget window;
    auto* link = new CHyperLink("Nowhere", &window);
    link->SetURL({});
    std::atomic<int> calls{0};
    link->SetOpener([&calls](const std::string&) {
        ++calls;
        return URL_OPEN_SUCCESS;
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy finished(link, &CHyperLink::OpenFinished);
    QTest::mouseClick(link, Qt::LeftButton, {}, Centre(link));
    EXPECT_FALSE(finished.wait(300));
    EXPECT_EQ(calls, 0);
}

// A link given only a caption uses it as its address, and one with an empty caption shows its
// address as text and tooltip.
TEST(Hyperlink, CaptionAndAddressStandInForEachOther) {
    CHyperLink noAddress("https://example.org/");
    EXPECT_EQ(noAddress.GetURL(), "https://example.org/");
    CHyperLink noCaption("", nullptr, "https://example.org/a");
    EXPECT_EQ(noCaption.text(), "https://example.org/a");
    EXPECT_EQ(noCaption.toolTip(), "https://example.org/a");
}

// The link is expected to be its single-line text size plus the frame on each side, and to resize
// when its caption changes. Setting the URL afterwards keeps the width fitted to the new caption.
TEST(Hyperlink, SizesItselfToItsCaption) {
    CHyperLink link("A caption of some length");
    const QSize text = QFontMetrics(link.font()).size(Qt::TextSingleLine, link.text());
    EXPECT_EQ(link.width(), text.width() + 2 * link.frameWidth());
    EXPECT_EQ(link.height(), text.height() + 2 * link.frameWidth());
    link.setText("Short");
    link.SetURL("https://example.org/");
    EXPECT_EQ(link.width(), QFontMetrics(link.font()).size(Qt::TextSingleLine, "Short").width() +
                                2 * link.frameWidth());
}

struct PlaceCase {
    const char* name;
    Qt::Alignment alignment;
    QRect want;
};

class HyperlinkAutoSize : public testing::TestWithParam<PlaceCase> {};

// AutoSizedRect places the 80 by 20 size inside the old 200 by 40 rectangle at 100,50. Left keeps
// x at 100, HCenter adds (200-80)/2 = 60 to give 160, and Right adds 200-80 = 120 to give 220.
// VCenter adds (40-20)/2 = 10 to y, giving 60.
TEST_P(HyperlinkAutoSize, KeepsTheEdgeItsAlignmentNames) {
    const QRect old(100, 50, 200, 40);
    EXPECT_EQ(CHyperLink::AutoSizedRect(old, QSize(80, 20), GetParam().alignment), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HyperlinkAutoSize,
    testing::Values(PlaceCase{"LeftTop", Qt::AlignLeft | Qt::AlignTop, QRect(100, 50, 80, 20)},
                    PlaceCase{"Centre", Qt::AlignHCenter | Qt::AlignTop, QRect(160, 50, 80, 20)},
                    PlaceCase{"Right", Qt::AlignRight | Qt::AlignTop, QRect(220, 50, 80, 20)},
                    PlaceCase{"LeftMiddle", Qt::AlignLeft | Qt::AlignVCenter,
                              QRect(100, 60, 80, 20)},
                    PlaceCase{"CentreMiddle", Qt::AlignCenter, QRect(160, 60, 80, 20)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
