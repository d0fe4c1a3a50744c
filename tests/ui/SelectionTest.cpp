// Several rows of the task list at once, on the real window: selected by Shift, Ctrl and
// Ctrl+A, checked by Space or a box, removed, given a profile, moved by Ctrl+Up/Down and by
// dragging, with the kept list following; refused while a batch runs.

#include "WindowFixture.h"
#include "batch/TaskListFile.h"
#include "ui/TaskListModel.h"

#include <QDragMoveEvent>
#include <QDropEvent>

namespace {

using Model = TaskListModel;

// Each test starts with four rows, in the order one, two, three, long, the task list kept in a
// file in a temporary folder, and the keyboard focus on the list, so that Key reaches it.
class SelectionTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The list file is set before the files are added, so the file also records the adding;
        // the first check of KeptFiles expects all four rows.
        window->KeepTaskList(listFile);
        window->AddStartFiles(
            {Clip("one.mp4"), Clip("two.avi"), Clip("three.mkv"), Clip("long.mp4")});
        // Waiting on the row count alone could let a test start while adding still runs, so both
        // conditions must hold.
        ASSERT_TRUE(WaitUntil(
            [this] { return !window->IsAdding() && window->List().RowCount() == 4; }, 10000));
        ListControl()->setFocus();
    }

    // A click on a row's Name cell, with the keys held.
    void ClickRow(int row, Qt::KeyboardModifiers keys = {}) {
        CCellListCtrl* list = ListControl();
        // visualRect gives the cell in viewport coordinates, which is why the click goes to the
        // viewport and not to the list itself.
        const QRect cell = list->visualRect(list->model()->index(row, Model::COLUMN_NAME));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, cell.center());
    }
    void ClickBox(int row) {
        CCellListCtrl* list = ListControl();
        const QRect cell = list->visualRect(list->model()->index(row, Model::COLUMN_CHECK));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers keys = {}) {
        QTest::keyClick(ListControl(), key, keys);
    }
    // The Name cells as the list shows them, top to bottom.
    QStringList Names() const {
        QStringList names;
        for (int i = 0; i < ListControl()->GetRowCount(); ++i) {
            names << ListControl()->GetCellText(i, Model::COLUMN_NAME);
        }
        return names;
    }
    std::vector<int> Boxes() const {
        std::vector<int> boxes;
        for (int i = 0; i < ListControl()->GetRowCount(); ++i) {
            boxes.push_back(ListControl()->GetCellCheck(i, Model::COLUMN_CHECK));
        }
        return boxes;
    }
    // The selection as the control shows it, which must be the list's own.
    std::vector<int> Selected() const {
        // Every call also checks that the control and the TaskList agree, so each step of a test
        // tests that they stay in step.
        const std::vector<int> shown = ListControl()->GetSelectedRows();
        EXPECT_EQ(shown, window->List().SelectedRows());
        return shown;
    }
    // The files of the kept list (by name), once they are those expected or a while passed.
    std::vector<std::string> KeptFiles(const std::vector<std::string>& expected) const {
        std::vector<std::string> files;
        // WaitUntil's result is ignored: after three seconds the last reading is returned as it
        // is, so the caller's EXPECT_EQ shows what the file held.
        WaitUntil(
            [&] {
                // A missing or unreadable file reads as a list with no rows.
                const auto rows = ReadTaskListFile(listFile).value_or(std::vector<SavedTaskRow>{});
                files.clear();
                for (const SavedTaskRow& row : rows) {
                    // Only file names are compared, so the temporary folder's path does not
                    // matter.
                    files.push_back(std::filesystem::path(row.file).filename().string());
                }
                return files == expected;
            },
            3000);
        return files;
    }
    // Rows of this list dragged and let go at pos in the list's viewport; answers whether the
    // list took the drag.
    bool DragRowsTo(const QPoint& pos, QMimeData* data) {
        QWidget* target = ListControl()->viewport();
        // The enter, move and drop events are built by hand and sent at once, in the order a real
        // drag delivers them; an enter that is refused ends the drag with no drop and returns
        // false.
        QDragEnterEvent enter(pos, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) {
            return false;
        }
        QDragMoveEvent move(pos, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        // The drop place is read between move and drop because the drop clears it; the first drag
        // test expects -1 afterwards.
        dropPlaceWhileMoving = ListControl()->DropPlace();
        QDropEvent drop(QPointF(pos), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }
    QPoint RowPoint(int row, bool lowerHalf) const {
        const QRect cell =
            ListControl()->visualRect(ListControl()->model()->index(row, Model::COLUMN_NAME));
        // Two pixels inside the bottom or the top edge of the cell chooses its lower or its upper
        // half.
        return QPoint(cell.center().x(), lowerHalf ? cell.bottom() - 2 : cell.top() + 2);
    }

    testsupport::TempFolder state;
    std::string listFile = state.file("tasklist");
    // -2 means no drag reached the move step; the control itself reports -1 when it shows no drop
    // place.
    int dropPlaceWhileMoving = -2;
};

// Each step acts, then checks the selection and the row the option editor shows. The click on row
// 3 sets the anchor, so Shift+Up twice grows the selection to {2, 3} and then {1, 2, 3}, and
// Shift+Down moves the moving end back to give {2, 3}.
TEST_F(SelectionTest, ShiftCtrlAndCtrlASelectSeveralRows) {
    const struct {
        const char* name;
        std::function<void()> act;
        std::vector<int> selected;
        int shown; // the row the option editor shows
    } steps[] = {
        {"a click", [&] { ClickRow(0); }, {0}, 0},
        {"Shift and a click", [&] { ClickRow(2, Qt::ShiftModifier); }, {0, 1, 2}, 2},
        {"Ctrl and a click takes one out", [&] { ClickRow(1, Qt::ControlModifier); }, {0, 2}, 1},
        {"Ctrl and a click adds one", [&] { ClickRow(3, Qt::ControlModifier); }, {0, 2, 3}, 3},
        {"Ctrl+A", [&] { Key(Qt::Key_A, Qt::ControlModifier); }, {0, 1, 2, 3}, 3},
        {"a click again", [&] { ClickRow(3); }, {3}, 3},
        {"Shift+Up", [&] { Key(Qt::Key_Up, Qt::ShiftModifier); }, {2, 3}, 2},
        {"Shift+Up again", [&] { Key(Qt::Key_Up, Qt::ShiftModifier); }, {1, 2, 3}, 1},
        {"Shift+Down", [&] { Key(Qt::Key_Down, Qt::ShiftModifier); }, {2, 3}, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(Selected(), step.selected);
        // Ctrl taking a row out leaves the editor on the first row still selected.
        const int shown =
            std::find(step.selected.begin(), step.selected.end(), step.shown) != step.selected.end()
                ? step.shown
                : step.selected.front();
        EXPECT_EQ(window->List().SelectedRow(), shown);
    }
}

// Every row starts checked. Space, or a box inside the selection, sets all selected rows together,
// and selected rows that differ all become checked.
TEST_F(SelectionTest, SpaceAndABoxCheckTheSelectedRows) {
    ClickRow(0);
    ClickRow(2, Qt::ControlModifier);
    ASSERT_EQ(Selected(), (std::vector<int>{0, 2}));
    const struct {
        const char* name;
        std::function<void()> act;
        std::vector<int> boxes;
    } steps[] = {
        {"Space unchecks both", [&] { Key(Qt::Key_Space); }, {0, 1, 0, 1}},
        {"Space checks both again", [&] { Key(Qt::Key_Space); }, {1, 1, 1, 1}},
        {"one box unchecks both", [&] { ClickBox(2); }, {0, 1, 0, 1}},
        {"Space on mixed rows checks them all",
         [&] {
             // Adding row 1 (checked) to rows 0 and 2 (unchecked) gives a selection of mixed rows.
             ClickRow(1, Qt::ControlModifier);
             Key(Qt::Key_Space);
         },
         {1, 1, 1, 1}},
        {"a box outside the selection is its row's alone", [&] { ClickBox(3); }, {1, 1, 1, 0}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(Boxes(), step.boxes);
    }
    EXPECT_EQ(Selected(), std::vector<int>{3}) << "a click outside selects that row";
    // The title box follows: one row is unchecked.
    EXPECT_EQ(ListControl()->GetColumnCheck(Model::COLUMN_CHECK), 1);
}

// The kept file starts with the four rows in order, and each change must show up in it.
TEST_F(SelectionTest, SelectedRowsAreRemovedAndMovedTogetherAndTheKeptListFollows) {
    {
        const std::vector<std::string> expected =
            std::vector<std::string>{"one.mp4", "two.avi", "three.mkv", "long.mp4"};
        ASSERT_EQ(KeptFiles(expected), expected);
    }
    ClickRow(1);
    ClickRow(2, Qt::ShiftModifier);
    // Ctrl+Up moves the selected block {1, 2} up by one as a unit, and the selection goes with the
    // rows to {0, 1}.
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Names(), (QStringList{"two.avi", "three.mkv", "one.mp4", "long.mp4"}));
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
    {
        const std::vector<std::string> expected =
            std::vector<std::string>{"two.avi", "three.mkv", "one.mp4", "long.mp4"};
        EXPECT_EQ(KeptFiles(expected), expected);
    }
    Key(Qt::Key_Up, Qt::ControlModifier); // at the top already
    EXPECT_EQ(Names(), (QStringList{"two.avi", "three.mkv", "one.mp4", "long.mp4"}));
    // Two Ctrl+Down take the block from {0, 1} to {1, 2} past one.mp4, then to {2, 3} past
    // long.mp4.
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Names(), (QStringList{"one.mp4", "long.mp4", "two.avi", "three.mkv"}));
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3}));

    ClickRow(0);
    ClickRow(3, Qt::ControlModifier);
    // Delete removes rows 0 and 3 (one.mp4 and three.mkv) together, and the selection then falls
    // on row 0.
    Key(Qt::Key_Delete);
    EXPECT_EQ(Names(), (QStringList{"long.mp4", "two.avi"}));
    EXPECT_EQ(Selected(), std::vector<int>{0});
    {
        const std::vector<std::string> expected = std::vector<std::string>{"long.mp4", "two.avi"};
        EXPECT_EQ(KeptFiles(expected), expected);
    }
}

TEST_F(SelectionTest, TheChosenProfileGoesToEachSelectedRowAsItsOwnCopy) {
    TaskList& list = window->List();
    // Row 1 stays out of the selection, so its profile shows what an unselected row keeps.
    const std::string before = list.ReadProfile(1)->szName;
    ClickRow(0);
    ClickRow(2, Qt::ControlModifier);
    ClickRow(3, Qt::ControlModifier);
    // Another profile, chosen from the keyboard.
    Chooser()->setFocus();
    // Down in the chooser picks the next profile; the ASSERT_NE guards that a different profile
    // was actually chosen.
    QTest::keyClick(Chooser(), Qt::Key_Down);
    const std::string chosen = Chooser()->currentText().toStdString();
    ASSERT_NE(chosen, before);
    for (const int row : {0, 2, 3}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(list.ReadProfile(row)->szName, chosen);
        EXPECT_EQ(ListControl()->GetCellText(row, Model::COLUMN_TARGET).toStdString(),
                  TaskList::TargetText(list.ReadProfile(row)));
    }
    EXPECT_EQ(list.ReadProfile(1)->szName, before);
    // The profiles are compared as pointers: each selected row holds a separate profile object, so
    // an edit to one cannot reach another.
    EXPECT_NE(list.ReadProfile(0), list.ReadProfile(2));
    EXPECT_NE(list.ReadProfile(2), list.ReadProfile(3));
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2, 3}));
    // The editor shows the row clicked last, and edits there are that row's alone.
    EXPECT_EQ(list.SelectedRow(), 3);
    ASSERT_NE(OptionRow("s"), nullptr);
    OptionRow("s")->SetText(QStringLiteral("64x48"));
    // Clicking row 2 moves the editor away; the edit must have stayed with row 3.
    ClickRow(2); // the editor's edits stay with the row it showed
    // sizeOf walks the row's list of entries for the key "s" and returns "(none)" when there is
    // none, which also counts as differing from "64x48".
    const auto sizeOf = [&](int row) {
        for (const COptionEntry* e = list.ReadProfile(row)->pFirst; e != nullptr; e = e->pNext) {
            if (e->szKey == "s") {
                return e->szValue;
            }
        }
        return std::string("(none)");
    };
    EXPECT_EQ(sizeOf(3), "64x48");
    EXPECT_NE(sizeOf(2), "64x48");
    EXPECT_NE(sizeOf(0), "64x48");
}

TEST_F(SelectionTest, DraggedRowsGoWhereTheyAreLetGo) {
    ClickRow(0);
    ClickRow(1, Qt::ControlModifier);
    // Row 1 is unchecked before the drag so that the moved rows can show they keep their boxes.
    window->List().SetChecked(1, false);
    // The same drag data is used for both drags; the second one moves the rows selected at that
    // time (2 and 3), not rows 0 and 1.
    const std::unique_ptr<QMimeData> rows(ListControl()->RowDragData());
    // Let go on the lower half of the last row: after it.
    ASSERT_TRUE(DragRowsTo(RowPoint(3, true), rows.get()));
    // The lower half of row 3 gives place 4, after the last of the four rows.
    EXPECT_EQ(dropPlaceWhileMoving, 4);
    EXPECT_EQ(ListControl()->DropPlace(), -1) << "the line goes with the drop";
    // Rows 0 and 1 leave the top and are put back after long.mp4, keeping their order.
    EXPECT_EQ(Names(), (QStringList{"three.mkv", "long.mp4", "one.mp4", "two.avi"}));
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3}));
    EXPECT_EQ(Boxes(), (std::vector<int>{1, 1, 1, 0})) << "each row keeps its box";
    {
        const std::vector<std::string> expected =
            std::vector<std::string>{"three.mkv", "long.mp4", "one.mp4", "two.avi"};
        EXPECT_EQ(KeptFiles(expected), expected);
    }
    // On the upper half of row 1: before it.
    ASSERT_TRUE(DragRowsTo(RowPoint(1, false), rows.get()));
    // The upper half of row 1 gives place 1, so one.mp4 and two.avi go in before long.mp4.
    EXPECT_EQ(dropPlaceWhileMoving, 1);
    EXPECT_EQ(Names(), (QStringList{"three.mkv", "one.mp4", "two.avi", "long.mp4"}));
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));

    // What another list or another program drags is not taken for rows of this one.
    QMimeData foreign;
    // The foreign data uses the rows' own format but carries a payload this list did not make, so
    // the list refuses it when the drag enters.
    foreign.setData(rows->formats().front(), QByteArrayLiteral("1:0"));
    EXPECT_FALSE(DragRowsTo(RowPoint(0, false), &foreign));
    EXPECT_EQ(Names(), (QStringList{"three.mkv", "one.mp4", "two.avi", "long.mp4"}));
    // Files dropped still join the list.
    Drop({Clip("one.mp4")});
    EXPECT_TRUE(lastDropAccepted);
    // The list grows to five rows: a clip already in the list joins it again as a new row.
    ASSERT_TRUE(WaitUntil([this] { return window->List().RowCount() == 5; }, 10000));
}

TEST_F(SelectionTest, ARunningBatchRefusesChangesToSeveralRows) {
    ClickRow(0);
    ClickRow(3, Qt::ShiftModifier);
    // Only rows 0 and 3 stay checked for the batch.
    window->List().SetChecked(1, false);
    window->List().SetChecked(2, false);
    window->OnCommand(ControlIds::START_CONVERT);
    ASSERT_TRUE(window->IsBatchBusy());
    // The batch turns row dragging off; the test waits for that before it tries anything.
    ASSERT_TRUE(WaitUntil([this] { return !ListControl()->RowDragging(); }));
    ClickRow(1);
    ClickRow(2, Qt::ShiftModifier);
    ASSERT_EQ(Selected(), (std::vector<int>{1, 2}));
    const QStringList names = Names();
    // Drag data can still be made, but the list refuses the drag when it enters.
    const std::unique_ptr<QMimeData> rows(ListControl()->RowDragData());
    EXPECT_FALSE(ListControl()->RowDragging());
    EXPECT_FALSE(DragRowsTo(RowPoint(0, false), rows.get()));
    // Space, Delete and Ctrl+Up on the selection {1, 2} are all ignored: the names and the boxes
    // {1, 0, 0, 1} are unchanged.
    Key(Qt::Key_Space);
    Key(Qt::Key_Delete);
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Names(), names);
    EXPECT_EQ(Boxes(), (std::vector<int>{1, 0, 0, 1}));
    window->OnCommand(ControlIds::STOP_CONVERT);
    // After the stop, the test allows up to two minutes for the batch to end before it checks that
    // dragging is back.
    ASSERT_TRUE(WaitUntil([this] { return !window->IsBatchBusy(); }, 120000));
    EXPECT_TRUE(ListControl()->RowDragging()) << "the rows may be dragged again";
}

} // namespace
