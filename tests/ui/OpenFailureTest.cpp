// Help (F1, the More... menu) and Open go to the desktop's opener; when it cannot open the
// page or folder the user reads why in a box. The real window with its own opener; xdg-open is
// left out of PATH or stood in for by a script, since this machine has no desktop.
#include "../dialogs/OpenerStandIn.h"
#include "../dialogs/ScopedPath.h"
#include "ModalAnswerer.h"
#include "support/TestSupport.h"
#include "ui/CMainDlg.h"
#include "ui/ControlIds.h"
#include "ui/ControlName.h"
#include "ui/dialogs/ShellOpener.h"
#include "ui/dialogs/UrlOpener.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using namespace ControlIds;

struct OpenCase {
    const char* name;
    const char* opener; // the stand-in's body; null: no xdg-open at all
    bool helpKey;       // F1 instead of the Open button
    int expectedCode;
    const char* expectedReason; // empty: no box
};

void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.name;
}

class OpenFailure : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenFailure, ShowsTheReasonInABox) {
    const OpenCase& c = GetParam();
    testsupport::TempFolder empty;
    std::optional<OpenerStandIn> standIn;
    if (c.opener != nullptr) {
        standIn.emplace(c.opener);
    }
    // sh and the commands of the stand-in stay reachable; no other xdg-open is.
    ScopedPath path(standIn ? standIn->Folder() + ":/usr/bin:/bin" : empty.path());

    ModalAnswerer answerer;
    auto window = std::make_unique<CMainDlg>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* opener = window->findChild<ShellOpener*>();
    ASSERT_NE(opener, nullptr);
    QSignalSpy finished(opener, &ShellOpener::Finished);

    testsupport::TempFolder output;
    window->findChild<QLineEdit*>(ControlName(OUTPUT_FOLDER_BOX))
        ->setText(QString::fromStdString(output.path()));
    if (c.helpKey) {
        QTest::keyClick(window.get(), Qt::Key_F1);
    } else {
        window->OnCommand(OPEN);
    }
    ASSERT_TRUE(WaitUntil([&] { return finished.count() == 1; }, 20000));
    EXPECT_EQ(finished.at(0).at(0).toInt(), c.expectedCode);
    if (*c.expectedReason == '\0') {
        EXPECT_TRUE(answerer.Messages().empty());
        return;
    }
    ASSERT_EQ(answerer.Messages().size(), 1u);
    const SeenMessage& box = answerer.Messages()[0];
    EXPECT_EQ(box.title, "Warning");
    EXPECT_TRUE(box.text.startsWith("Unable to open ")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(c.helpKey ? QStringLiteral("index.html")
                                            : QString::fromStdString(output.path())))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QString::fromLatin1(c.expectedReason))) << box.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFailure,
    ::testing::Values(OpenCase{"help_key_without_any_opener", nullptr, true,
                               URL_OPEN_NO_ASSOCIATION, "No program on this system opens it"},
                      OpenCase{"folder_without_any_opener", nullptr, false, URL_OPEN_NO_ASSOCIATION,
                               "No program on this system opens it"},
                      OpenCase{"folder_without_a_file_manager", "exit 3", false,
                               URL_OPEN_NO_ASSOCIATION, "a web browser and a file manager"},
                      OpenCase{"help_page_not_found", "exit 2", true, URL_OPEN_FILE_NOT_FOUND,
                               "The specified file was not found."},
                      OpenCase{"opened", "exit 0", true, URL_OPEN_SUCCESS, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
