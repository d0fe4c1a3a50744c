// The window from the keyboard: the bar's commands have keys, a bar button reached by Tab
// shows that it has the focus, and the More... menu opens in the button's place.

#include "WindowFixture.h"
#include "widgets/CImageButton.h"

#include <QFileDialog>
#include <QMenu>

namespace {

TEST_F(WindowFixture, BarButtonsShowTheKeyboardFocus) {
    for (const int id : {ControlIds::ADD, ControlIds::START_CONVERT, ControlIds::MORE}) {
        SCOPED_TRACE(id);
        auto* button = Control<CImageButton>(id);
        ASSERT_NE(button, nullptr);
        ListControl()->setFocus(Qt::OtherFocusReason);
        const QImage without = button->grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        EXPECT_NE(button->grab().toImage(), without);
    }
}

TEST_F(WindowFixture, KeysRunTheBarsCommands) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Ctrl+O: the Add dialog, wherever the focus is.
    bool addDialogSeen = false;
    answerer.OnNextDialog([&](QWidget* dialog) {
        addDialogSeen = qobject_cast<QFileDialog*>(dialog) != nullptr &&
                        dialog->objectName() == QStringLiteral("addFilesDialog");
        static_cast<QDialog*>(dialog)->reject();
    });
    FolderBox()->setFocus();
    QTest::keyClick(FolderBox(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(WaitUntil([&] { return addDialogSeen; }, 5000));

    // Ctrl+Return starts the batch, as Start does.
    window->AddStartFiles({Clip("two.avi")});
    ASSERT_TRUE(
        WaitUntil([this] { return !window->IsAdding() && window->List().RowCount() == 1; }));
    ListControl()->setFocus();
    QTest::keyClick(ListControl(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(window->IsBatchBusy() || Status(0) == "Completed") << Status(0);
    ASSERT_TRUE(WaitUntil([this] { return !window->IsBatchBusy(); }, 120000));
    EXPECT_EQ(Status(0), "Completed");
}

// Space on a focused button presses that button; the list's own keys (Space checks a row)
// work only while the list has the focus.
TEST_F(WindowFixture, TheMoreMenuOpensBelowItsButtonFromTheKeyboard) {
    window->AddStartFiles({Clip("two.avi")});
    ASSERT_TRUE(
        WaitUntil([this] { return !window->IsAdding() && window->List().RowCount() == 1; }));
    window->List().SelectRow(0);
    ASSERT_TRUE(window->List().IsChecked(0));
    auto* more = Control<CImageButton>(ControlIds::MORE);
    ASSERT_NE(more, nullptr);
    QPoint shownAt;
    bool seen = false;
    // The menu is modal to its own loop: look at it, then close it.
    QTimer::singleShot(0, [&] {
        WaitUntil([&] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 5000);
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            seen = true;
            shownAt = menu->pos();
            menu->close();
        }
    });
    more->setFocus(Qt::TabFocusReason);
    QTest::keyClick(more, Qt::Key_Space);
    ASSERT_TRUE(seen);
    EXPECT_EQ(shownAt, more->mapToGlobal(QPoint(0, more->height())));
    EXPECT_TRUE(window->List().IsChecked(0));
}

} // namespace

namespace {

// A file dropped twice is added twice (a second row may carry another profile), but the
// status line says so.
TEST_F(WindowFixture, AFileAddedAgainIsToldOf) {
    Drop({Clip("one.mp4")});
    ASSERT_TRUE(
        WaitUntil([this] { return !window->IsAdding() && window->List().RowCount() == 1; }));
    EXPECT_EQ(window->StatusLine()->text(), QString());
    Drop({Clip("one.mp4"), Clip("two.avi")});
    ASSERT_TRUE(
        WaitUntil([this] { return !window->IsAdding() && window->List().RowCount() == 3; }));
    EXPECT_EQ(window->StatusLine()->text(),
              QStringLiteral("one.mp4 was already in the list; it now has a second row."));
}

} // namespace
