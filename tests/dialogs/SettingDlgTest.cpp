/*
 * Tests the settings dialog against the global batch settings g_nNamingMode, g_bShutdownWhenDone
 * and g_bGoOnAfterFailure. The dialog reads them when it is built and writes them back only when
 * OK accepts it. A fixture resets them to 0 around each test because they outlive any one dialog.
 * The keep-tree setting differs: it goes to the file at g_strConfigPath and is read back by
 * LoadSettings. The free-name button text is checked against the names FindFreeTargetPath really
 * gives and against the shipped help page.
 */
#include "NamedCase.h"
#include "batch/AppSettings.h"
#include "batch/TargetNaming.h"
#include "support/TestSupport.h"
#include "ui/dialogs/CSettingDlg.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using table_rows::operator<<;

// The three settings as the program starts, restored after each test.
class SettingDlgTest : public testing::Test {
protected:
    void SetUp() override {
        // Mode 0 is finding a free name, as the first test shows with FindFreeNameButton checked.
        g_nNamingMode = 0;
        g_bShutdownWhenDone = 0;
        g_bGoOnAfterFailure = 0;
    }
    void TearDown() override { SetUp(); }
};

TEST_F(SettingDlgTest, StartsWithFreeNamesStopAtFailureAndNoShutdown) {
    CSettingDlg dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Setting");
    EXPECT_TRUE(dialog.FindFreeNameButton()->isChecked());
    EXPECT_FALSE(dialog.NameAfterSourceButton()->isChecked());
    EXPECT_FALSE(dialog.ShutdownCheck()->isChecked());
    EXPECT_FALSE(dialog.GoOnAfterFailureCheck()->isChecked());
    EXPECT_EQ(dialog.GoOnAfterFailureCheck()->text(),
              QStringLiteral("&Go on with the next file when one fails"));
    // Cancel is the default button: Enter leaves the settings alone.
    EXPECT_TRUE(dialog.CancelButton()->isDefault());
    EXPECT_EQ(dialog.findChild<QRadioButton*>("IDC_NAME_AFTER_SOURCE")->property("controlId"),
              1057);
    EXPECT_EQ(dialog.findChild<QRadioButton*>("IDC_FIND_FREE_NAME")->property("controlId"), 1058);
    EXPECT_EQ(dialog.findChild<QCheckBox*>("IDC_SHUTDOWN_WHEN_DONE")->property("controlId"), 1039);
    EXPECT_EQ(dialog.findChild<QCheckBox*>("IDC_GO_ON_AFTER_FAILURE")->property("controlId"), 1040);
}

// The dialog takes its state from the globals when it is constructed, so it need not be shown.
TEST_F(SettingDlgTest, ShowsTheSettingsItIsOpenedWith) {
    g_nNamingMode = 1;
    g_bShutdownWhenDone = 1;
    g_bGoOnAfterFailure = 1;
    CSettingDlg dialog;
    EXPECT_TRUE(dialog.NameAfterSourceButton()->isChecked());
    EXPECT_FALSE(dialog.FindFreeNameButton()->isChecked());
    EXPECT_TRUE(dialog.ShutdownCheck()->isChecked());
    EXPECT_TRUE(dialog.GoOnAfterFailureCheck()->isChecked());
}

// The texts promise the names a batch really gives: with clip.mp4 taken the first free name
// is clip-0.mp4, then clip-1.mp4.
TEST_F(SettingDlgTest, FreeNameTextsSayTheNamesABatchGives) {
    testsupport::TempFolder folder;
    std::vector<std::string> suffixes;
    // clip.mp4 is taken first, and each free name found is then taken too, so the second call must
    // move on. Stripping clip from the stems gives -0, then -1.
    std::ofstream(folder.file("clip.mp4")) << "taken";
    for (int i = 0; i < 2; ++i) {
        const std::string free = FindFreeTargetPath("/videos/clip.avi", folder.path(), "mp4");
        // The free name must lie in the given folder, not in the source's /videos folder.
        ASSERT_EQ(free.rfind(folder.path(), 0), 0u) << free;
        const std::string name = std::filesystem::path(free).stem().string();
        suffixes.push_back(name.substr(std::string("clip").size()));
        std::ofstream(free) << "taken";
    }
    ASSERT_EQ(suffixes, (std::vector<std::string>{"-0", "-1"}));

    CSettingDlg dialog;
    const QString keep = dialog.FindFreeNameButton()->text();
    // The radio button's text must quote these suffixes literally.
    const QString promised = QString::fromUtf8(R"("-0", "-1", ...)");
    EXPECT_TRUE(keep.contains(promised)) << keep.toStdString();

    // The help page in the program folder must show the same two names and stop before a third.
    const std::string help = testsupport::readFile(testsupport::appFolder() + "help/index.html");
    ASSERT_FALSE(help.empty());
    EXPECT_NE(help.find("<code>clip-0.mp4</code>, <code>clip-1.mp4</code>"), std::string::npos);
    EXPECT_EQ(help.find("clip-2.mp4"), std::string::npos);
}

// Unlike the batch settings, keeping the folders' structure of dropped folders is written to
// the settings file when it changes, and read back at the next start.
TEST_F(SettingDlgTest, KeepingTheTreeOfDroppedFoldersIsRemembered) {
    testsupport::TempFolder folder;
    const std::string savedPath = g_strConfigPath;
    // g_strConfigPath points at a temporary file and is restored at the end, so the real settings
    // file is left untouched.
    g_strConfigPath = folder.file("config.ini");
    for (const int keep : {1, 0}) {
        SCOPED_TRACE(keep);
        // Each round starts from the opposite value, so the click sets the box to keep and OK must
        // store it. Setting the global back before LoadSettings proves the value came from the
        // file. Round 1 goes from 0 to 1, round 2 from 1 to 0.
        g_bKeepDroppedTree = 1 - keep;
        {
            CSettingDlg dialog;
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            EXPECT_EQ(dialog.KeepTreeCheck()->isChecked(), keep == 0);
            EXPECT_EQ(dialog.KeepTreeCheck()->text(),
                      QStringLiteral("&Keep the folders' structure of dropped folders"));
            QTest::mouseClick(dialog.KeepTreeCheck(), Qt::LeftButton);
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        }
        EXPECT_EQ(g_bKeepDroppedTree, keep);
        g_bKeepDroppedTree = 1 - keep;
        LoadSettings(g_strConfigPath);
        EXPECT_EQ(g_bKeepDroppedTree, keep);
    }
    // Cancel writes nothing.
    {
        CSettingDlg dialog;
        QTest::mouseClick(dialog.KeepTreeCheck(), Qt::LeftButton);
        dialog.reject();
    }
    LoadSettings(g_strConfigPath);
    // 0 is what the last accepted round saved, so the rejected click left the file unchanged.
    EXPECT_EQ(g_bKeepDroppedTree, 0);
    g_strConfigPath = savedPath;
    g_bKeepDroppedTree = 0;
}

// Which radio button a row clicks, and how it closes the dialog.
enum class Pick { NameAfterSource, FindFreeName };
enum class End { OkButton, CancelButton, EscapeKey, EnterKey };

// Start values for the three globals, the clicks to make, the way out, and the globals and result
// expected afterwards.
struct DialogCase {
    const char* name;
    int startMode;
    int startShutdown;
    int startGoOn;
    Pick pick;
    bool toggleShutdown;
    bool toggleGoOn;
    End end;
    int wantMode;
    int wantShutdown;
    int wantGoOn;
    QDialog::DialogCode wantResult;
};

// Rows run under the fixture, so the globals are reset around each one.
class SettingDlgEnds : public SettingDlgTest, public testing::WithParamInterface<DialogCase> {};

TEST_P(SettingDlgEnds, StoresOnlyWhenAccepted) {
    const DialogCase& c = GetParam();
    g_nNamingMode = c.startMode;
    g_bShutdownWhenDone = c.startShutdown;
    g_bGoOnAfterFailure = c.startGoOn;
    CSettingDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QRadioButton* pick = c.pick == Pick::NameAfterSource ? dialog.NameAfterSourceButton()
                                                         : dialog.FindFreeNameButton();
    // Clicking a radio button that is already checked keeps it checked, so either pick works from
    // either start mode.
    QTest::mouseClick(pick, Qt::LeftButton);
    ASSERT_TRUE(pick->isChecked());
    if (c.toggleShutdown) {
        QTest::mouseClick(dialog.ShutdownCheck(), Qt::LeftButton);
    }
    if (c.toggleGoOn) {
        QTest::mouseClick(dialog.GoOnAfterFailureCheck(), Qt::LeftButton);
        // Makes sure the click really flipped the box before the dialog is closed.
        ASSERT_NE(dialog.GoOnAfterFailureCheck()->isChecked(), c.startGoOn != 0);
    }
    switch (c.end) {
    case End::OkButton:
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        break;
    case End::CancelButton:
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        break;
    case End::EscapeKey:
        QTest::keyClick(&dialog, Qt::Key_Escape);
        break;
    case End::EnterKey:
        // Enter where the user last clicked goes to the dialog's default button.
        pick->setFocus();
        // Cancel is the default button, so Enter rejects the dialog and the clicks are lost, as
        // the EnterCancels row expects.
        QTest::keyClick(pick, Qt::Key_Return);
        break;
    }
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), c.wantResult);
    EXPECT_EQ(g_nNamingMode, c.wantMode);
    EXPECT_EQ(g_bShutdownWhenDone, c.wantShutdown);
    EXPECT_EQ(g_bGoOnAfterFailure, c.wantGoOn);
}

// A toggle flips the start value, so AcceptShutdownOff goes from shutdown 1 to 0. The rejected
// rows flip everything and still expect the start values.
const DialogCase DIALOG_CASES[] = {
    // name, start mode/shutdown/go on, pick, toggle shutdown/go on, end, want mode/shutdown/go on
    {"AcceptNameAfterSource", 0, 0, 0, Pick::NameAfterSource, false, false, End::OkButton, 1, 0, 0,
     QDialog::Accepted},
    {"AcceptFindFreeName", 1, 0, 0, Pick::FindFreeName, false, false, End::OkButton, 0, 0, 0,
     QDialog::Accepted},
    {"AcceptShutdownOn", 0, 0, 0, Pick::FindFreeName, true, false, End::OkButton, 0, 1, 0,
     QDialog::Accepted},
    {"AcceptShutdownOff", 1, 1, 0, Pick::NameAfterSource, true, false, End::OkButton, 1, 0, 0,
     QDialog::Accepted},
    {"AcceptGoOnAfterFailure", 0, 0, 0, Pick::FindFreeName, false, true, End::OkButton, 0, 0, 1,
     QDialog::Accepted},
    {"AcceptStopAtFailure", 0, 1, 1, Pick::FindFreeName, false, true, End::OkButton, 0, 1, 0,
     QDialog::Accepted},
    {"AcceptKeepsGoOnUntouched", 1, 0, 1, Pick::FindFreeName, true, false, End::OkButton, 0, 1, 1,
     QDialog::Accepted},
    {"CancelKeepsMode", 0, 0, 0, Pick::NameAfterSource, true, true, End::CancelButton, 0, 0, 0,
     QDialog::Rejected},
    {"CancelKeepsOtherMode", 1, 1, 1, Pick::FindFreeName, true, true, End::CancelButton, 1, 1, 1,
     QDialog::Rejected},
    {"EscapeCancels", 0, 0, 0, Pick::NameAfterSource, true, true, End::EscapeKey, 0, 0, 0,
     QDialog::Rejected},
    {"EnterCancels", 0, 0, 0, Pick::NameAfterSource, true, true, End::EnterKey, 0, 0, 0,
     QDialog::Rejected},
};

// Each row is listed under its name field.
INSTANTIATE_TEST_SUITE_P(Table, SettingDlgEnds, testing::ValuesIn(DIALOG_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
