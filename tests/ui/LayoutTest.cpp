// The window's layout: the information pane under the option tree takes room only while it
// has something to say.

#include "WindowFixture.h"
#include "widgets/COptionTreeInfoPane.h"
#include "widgets/COptionTreeListWnd.h"

namespace {

TEST_F(WindowFixture, TheOptionTreeTakesTheRoomOfAnEmptyInformationPane) {
    window->AddStartFiles({Clip("one.mp4"), Clip("two.avi")});
    ASSERT_TRUE(
        WaitUntil([this] { return !window->IsAdding() && window->List().RowCount() == 2; }, 10000));
    COptionTreeCtrl* tree = window->OptionEditor()->GetTree();
    COptionTreeInfoPane* pane = tree->GetInfoPane();
    const QWidget* rows = tree->GetListWnd();
    // A row's profile shown, no option chosen: nothing to say, the options have it all.
    ASSERT_EQ(tree->GetSelectedItem(), nullptr);
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(rows->height(), tree->height());

    COptionTreeNode* size = OptionRow("s");
    ASSERT_NE(size, nullptr);
    tree->EnsureVisible(size);
    QTest::mouseClick(tree->GetListViewport(), Qt::LeftButton, {},
                      QPoint(30, tree->RowTop(size) + 5));
    ASSERT_EQ(tree->GetSelectedItem(), size);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_FALSE(pane->Title().isEmpty());
    EXPECT_EQ(rows->height(), tree->height() - pane->height());
    EXPECT_GT(pane->height(), 0);

    // Another row's profile: no option chosen in it, the pane gives its room back.
    ClickCell(0, 1);
    ASSERT_EQ(window->List().SelectedRow(), 0);
    EXPECT_EQ(tree->GetSelectedItem(), nullptr);
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(rows->height(), tree->height());
}

} // namespace
