#include "NamedCase.h"
#include "batch/AppSettings.h"
#include "ui/dialogs/CSettingDlg.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using table_rows::operator<<;

// The two settings as the program starts, restored after each test.
class SettingDlgTest : public testing::Test {
protected:
    void SetUp() override {
        g_nNamingMode = 0;
        g_bShutdownWhenDone = 0;
    }
    void TearDown() override { SetUp(); }
};

TEST_F(SettingDlgTest, StartsWithFreeNamesAndNoShutdown) {
    CSettingDlg dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Setting");
    EXPECT_TRUE(dialog.FindFreeNameButton()->isChecked());
    EXPECT_FALSE(dialog.NameAfterSourceButton()->isChecked());
    EXPECT_FALSE(dialog.ShutdownCheck()->isChecked());
    // Cancel is the default button: Enter leaves the settings alone.
    EXPECT_TRUE(dialog.CancelButton()->isDefault());
    EXPECT_EQ(dialog.findChild<QRadioButton*>("IDC_NAME_AFTER_SOURCE")->property("controlId"),
              1057);
    EXPECT_EQ(dialog.findChild<QRadioButton*>("IDC_FIND_FREE_NAME")->property("controlId"), 1058);
    EXPECT_EQ(dialog.findChild<QCheckBox*>("IDC_SHUTDOWN_WHEN_DONE")->property("controlId"), 1039);
}

TEST_F(SettingDlgTest, ShowsTheSettingsItIsOpenedWith) {
    g_nNamingMode = 1;
    g_bShutdownWhenDone = 1;
    CSettingDlg dialog;
    EXPECT_TRUE(dialog.NameAfterSourceButton()->isChecked());
    EXPECT_FALSE(dialog.FindFreeNameButton()->isChecked());
    EXPECT_TRUE(dialog.ShutdownCheck()->isChecked());
}

enum class Pick { NameAfterSource, FindFreeName };
enum class End { OkButton, CancelButton, EscapeKey, EnterKey };

struct DialogCase {
    const char* name;
    int startMode;
    int startShutdown;
    Pick pick;
    bool toggleShutdown;
    End end;
    int wantMode;
    int wantShutdown;
    QDialog::DialogCode wantResult;
};

class SettingDlgEnds : public SettingDlgTest, public testing::WithParamInterface<DialogCase> {};

TEST_P(SettingDlgEnds, StoresOnlyWhenAccepted) {
    const DialogCase& c = GetParam();
    g_nNamingMode = c.startMode;
    g_bShutdownWhenDone = c.startShutdown;
    CSettingDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QRadioButton* pick = c.pick == Pick::NameAfterSource ? dialog.NameAfterSourceButton()
                                                         : dialog.FindFreeNameButton();
    QTest::mouseClick(pick, Qt::LeftButton);
    ASSERT_TRUE(pick->isChecked());
    if (c.toggleShutdown) {
        QTest::mouseClick(dialog.ShutdownCheck(), Qt::LeftButton);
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
        QTest::keyClick(pick, Qt::Key_Return);
        break;
    }
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), c.wantResult);
    EXPECT_EQ(g_nNamingMode, c.wantMode);
    EXPECT_EQ(g_bShutdownWhenDone, c.wantShutdown);
}

const DialogCase DIALOG_CASES[] = {
    {"AcceptNameAfterSource", 0, 0, Pick::NameAfterSource, false, End::OkButton, 1, 0,
     QDialog::Accepted},
    {"AcceptFindFreeName", 1, 0, Pick::FindFreeName, false, End::OkButton, 0, 0, QDialog::Accepted},
    {"AcceptShutdownOn", 0, 0, Pick::FindFreeName, true, End::OkButton, 0, 1, QDialog::Accepted},
    {"AcceptShutdownOff", 1, 1, Pick::NameAfterSource, true, End::OkButton, 1, 0,
     QDialog::Accepted},
    {"CancelKeepsMode", 0, 0, Pick::NameAfterSource, true, End::CancelButton, 0, 0,
     QDialog::Rejected},
    {"CancelKeepsOtherMode", 1, 1, Pick::FindFreeName, true, End::CancelButton, 1, 1,
     QDialog::Rejected},
    {"EscapeCancels", 0, 0, Pick::NameAfterSource, true, End::EscapeKey, 0, 0, QDialog::Rejected},
    {"EnterCancels", 0, 0, Pick::NameAfterSource, true, End::EnterKey, 0, 0, QDialog::Rejected},
};

INSTANTIATE_TEST_SUITE_P(Table, SettingDlgEnds, testing::ValuesIn(DIALOG_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
