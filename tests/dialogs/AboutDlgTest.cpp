/*
 * Tests the About dialog. The product name and version it shows come from the settings loaded by
 * LoadSettings, its link leads to the help page in the program folder, and Close accepts the
 * dialog. The click test puts a scripted xdg-open first on PATH, so no desktop is needed and the
 * arguments it was given can be read back.
 */
#include "NamedCase.h"
#include "OpenerStandIn.h"
#include "ScopedPath.h"
#include "batch/AppSettings.h"
#include "support/TestSupport.h"
#include "ui/dialogs/CAboutDlg.h"
#include "ui/dialogs/CHyperLink.h"
#include "ui/dialogs/HomePage.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <fstream>
#include <gtest/gtest.h>

namespace {

using table_rows::operator<<;

// One table row: the ini text written to config.ini, and the name and version labels expected
// after loading it.
struct AboutCase {
    const char* name;
    const char* configText; // config.ini's contents; null: no file
    const char* wantName;
    const char* wantVersion;
};

class AboutDlgShows : public testing::TestWithParam<AboutCase> {};

// Settings are global, so each row loads its own file before building the dialog. With no file,
// the defaults give the default name and Version 5.0.
TEST_P(AboutDlgShows, NameAndVersionFromTheSettingsFile) {
    const AboutCase& c = GetParam();
    testsupport::TempFolder folder;
    const std::string config = folder.file("config.ini");
    if (c.configText != nullptr) {
        std::ofstream(config) << c.configText;
    }
    LoadSettings(config);

    CAboutDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "About");
    EXPECT_EQ(dialog.findChild<QLabel*>("IDC_PRODUCT_NAME")->text(), c.wantName);
    EXPECT_EQ(dialog.findChild<QLabel*>("IDC_VERSION")->text(), c.wantVersion);
    EXPECT_EQ(dialog.findChild<QPushButton*>("IDOK")->text(), "Close");
}

// A 40-digit version is shown cut to 31 digits after the "Version " prefix.
const std::string LONG_VERSION(40, '9');
const std::string LONG_VERSION_CONFIG = "[Config]\nter=" + LONG_VERSION + "\n";
const std::string CUT_VERSION_TEXT = "Version " + std::string(31, '9');

// The version comes from the ter key and the name from SoftName under [Config]. An empty ter still
// shows "Version" followed by a space.
const AboutCase ABOUT_CASES[] = {
    {"Version61", "[Config]\nter=6.1\nSoftName=Reelsmith\n", "Reelsmith", "Version 6.1"},
    {"NoFile", nullptr, "Reelsmith", "Version 5.0"},
    {"OwnName", "[Config]\nter=7.2 beta\nSoftName=My Converter\n", "My Converter",
     "Version 7.2 beta"},
    {"EmptyVersion", "[Config]\nter=\n", "Reelsmith", "Version "},
    {"LongVersionCut", LONG_VERSION_CONFIG.c_str(), "Reelsmith", CUT_VERSION_TEXT.c_str()},
};

INSTANTIATE_TEST_SUITE_P(Table, AboutDlgShows, testing::ValuesIn(ABOUT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AboutDlg, LinkLeadsToTheHelpShippedInTheProgramFolder) {
    // Loading an absent file brings back the default settings before the dialog reads them.
    LoadSettings(testsupport::TempFolder().file("absent.ini"));
    CAboutDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    CHyperLink* link = dialog.findChild<CHyperLink*>("IDC_HOMEPAGE");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->property("controlId"), 1027);
    EXPECT_TRUE(link->GetUnderline());
    EXPECT_FALSE(link->text().isEmpty());
    EXPECT_EQ(link->toolTip(), link->GetURL());
    EXPECT_EQ(link->GetURL().toStdString(), HomePageAddress());
    // While the project has no public home the link opens the help page, which the build
    // puts into the program folder.
    const QUrl url(link->GetURL());
    ASSERT_TRUE(url.isLocalFile());
    EXPECT_TRUE(QFile::exists(url.toLocalFile())) << url.toLocalFile().toStdString();
    EXPECT_TRUE(url.toLocalFile().endsWith("/help/index.html"));
}

TEST(AboutDlg, CloseEndsTheDialog) {
    CAboutDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The script exits 0 and records its arguments. The link is expected to report a result above 32,
// turn visited, and have passed the address as its only argument.
TEST(AboutDlg, ClickingTheLinkOpensTheHelpAndMarksItVisited) {
    OpenerStandIn standIn("exit 0");
    // WithFirst keeps the rest of PATH behind the script's folder.
    ScopedPath path(ScopedPath::WithFirst(standIn.Folder()));
    CAboutDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    CHyperLink* link = dialog.HomePageLink();
    QSignalSpy finished(link, &CHyperLink::OpenFinished);
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_GT(finished.at(0).at(0).toInt(), 32);
    EXPECT_TRUE(link->IsVisited());
    EXPECT_EQ(link->CurrentTextColour(), CHyperLink::VISITED_COLOUR);
    EXPECT_EQ(standIn.Arguments(), "1\n" + HomePageAddress() + "\n");
}

} // namespace
