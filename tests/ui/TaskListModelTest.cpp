// The task list's rows in the window's list control: one copy of each row, read through the
// model, with signals that name exactly what changed.

#include "ui/TaskListModel.h"
#include "WindowFixture.h"
#include "preview/CMoviePlayerDlg.h"
#include "widgets/CellRoles.h"

#include <QSignalSpy>
#include <QToolTip>

#include <functional>

namespace {

using Model = TaskListModel;

// Each test gets the fixture's fresh window: rows come in through Add, the model is reached as
// window->RowModel(), and what the user sees through ListControl().
class TaskListModelTest : public WindowFixture {
protected:
    // Adds the clips as the command line does and waits for their rows.
    bool Add(const std::vector<std::string>& names) {
        std::vector<std::string> paths;
        for (const std::string& name : names) {
            paths.push_back(Clip(name));
        }
        // The target count is taken before adding, since the list grows while it works: with 0
        // rows and three names it is 3, and with 3 rows and one name it is 4.
        const int wanted = window->List().RowCount() + static_cast<int>(paths.size());
        window->AddStartFiles(paths);
        // The count alone is not enough: the rows may all be there while the adding is still
        // running. WaitUntil gives false after 10 seconds, so the caller's ASSERT_TRUE stops the
        // test.
        return WaitUntil([&] { return window->List().RowCount() == wanted && !window->IsAdding(); },
                         10000);
    }
};

// The cells named by the dataChanged signals a spy recorded, as (row, column) pairs.
std::vector<std::pair<int, int>> ChangedCells(const QSignalSpy& spy) {
    // Each dataChanged signal gives its top-left and bottom-right index as arguments 0 and 1. The
    // rectangle is spread into cells row by row, so a signal that covers a whole row yields every
    // column of it and cannot equal a one-cell expectation.
    std::vector<std::pair<int, int>> cells;
    for (const QList<QVariant>& signal : spy) {
        const auto first = signal.at(0).value<QModelIndex>();
        const auto last = signal.at(1).value<QModelIndex>();
        for (int row = first.row(); row <= last.row(); ++row) {
            for (int column = first.column(); column <= last.column(); ++column) {
                cells.emplace_back(row, column);
            }
        }
    }
    return cells;
}

TEST_F(TaskListModelTest, EachRowChangeNamesOnlyItsChangedCells) {
    ASSERT_TRUE(Add({"one.mp4", "two.avi", "three.mkv"}));
    ASSERT_EQ(window->List().RowCount(), 3);
    TaskList& list = window->List();
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::pair<int, int>> cells;
    };
    // Every case expects one signal for one cell, so a change that re-announces the whole row or
    // its neighbours fails by name.
    const Case cases[] = {
        {"row starts converting",
         [&] { list.SetRowState(1, RowState::Converting); },
         {{1, Model::COLUMN_STATUS}}},
        {"progress step", [&] { list.SetProgress(1, 40); }, {{1, Model::COLUMN_STATUS}}},
        {"row ends",
         [&] { list.SetRowState(1, RowState::Completed); },
         {{1, Model::COLUMN_STATUS}}},
        {"box unchecked", [&] { list.SetChecked(2, false); }, {{2, Model::COLUMN_CHECK}}},
        {"another profile for the selected row",
         [&] {
             // Selecting the row must itself send no dataChanged, since the spy is already
             // listening and only the Target cell of row 0 is expected. The profile taken is the
             // chooser's entry at index 1.
             list.SelectRow(0);
             list.OnProfileChosen(Chooser()->itemText(1).toStdString());
         },
         {{0, Model::COLUMN_TARGET}}},
    };
    // A new spy for each case keeps signals from earlier cases out of the comparison.
    for (const Case& c : cases) {
        QSignalSpy spy(window->RowModel(), &QAbstractItemModel::dataChanged);
        c.change();
        EXPECT_EQ(ChangedCells(spy), c.cells) << c.name;
    }
    // What the cells read is the list's own row.
    EXPECT_EQ(ListControl()->GetCellText(1, Model::COLUMN_STATUS), QStringLiteral("Completed"));
    // Row 2 was unchecked in the cases above, so its box reads 0.
    EXPECT_EQ(ListControl()->GetCellCheck(2, Model::COLUMN_CHECK), 0);
    EXPECT_EQ(ListControl()->GetCellText(0, Model::COLUMN_TARGET).toStdString(),
              list.Row(0)->szTarget);
}

// Row 0's bar shows 57 with its text, while row 1's Status cell and row 0's Name cell show no bar.
TEST_F(TaskListModelTest, AProgressStepShowsInItsBarAlone) {
    ASSERT_TRUE(Add({"one.mp4", "two.avi"}));
    window->List().SetRowState(0, RowState::Converting);
    window->List().SetProgress(0, 57);
    const CellData bar = ListControl()->ReadCell(0, Model::COLUMN_STATUS);
    EXPECT_TRUE(bar.bShowProgress);
    EXPECT_EQ(bar.nProgressPercent, 57);
    EXPECT_TRUE(bar.bShowProgressText);
    EXPECT_FALSE(ListControl()->ReadCell(1, Model::COLUMN_STATUS).bShowProgress);
    EXPECT_FALSE(ListControl()->ReadCell(0, Model::COLUMN_NAME).bShowProgress);
}

// The sources are probed before the spies start, so only the append is watched.
TEST_F(TaskListModelTest, FilesAddedTogetherAreOneInsertion) {
    TaskList& list = window->List();
    std::vector<ProbedSource> probed;
    for (const char* name : {"one.mp4", "two.avi", "three.mkv"}) {
        probed.push_back(list.ProbeSource(Clip(name), false));
    }
    // A file that cannot be a row is passed over without a row of its own.
    probed.push_back(list.ProbeSource(Clip("missing.mp4"), false));
    QSignalSpy inserted(window->RowModel(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(window->RowModel(), &QAbstractItemModel::modelReset);
    // Four sources give three rows: the missing file is skipped. rowsInserted carries parent,
    // first and last, so one signal for rows 0 to 2 means one insertion for the whole group, and
    // no reset.
    ASSERT_EQ(list.AppendProbed(probed), 3);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 2);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_FALSE(ListControl()->isHeaderHidden());

    std::vector<ProbedSource> more;
    more.push_back(list.ProbeSource(Clip("long.mp4"), false));
    ASSERT_EQ(list.AppendProbed(more), 1);
    ASSERT_EQ(inserted.count(), 2);
    // A later append of one file is an insertion of row 3 alone, after the three already there.
    EXPECT_EQ(inserted.at(1).at(1).toInt(), 3);
    EXPECT_EQ(inserted.at(1).at(2).toInt(), 3);
    EXPECT_EQ(ListControl()->GetRowCount(), 4);
    EXPECT_EQ(ListControl()->GetCellText(3, Model::COLUMN_NAME), QStringLiteral("long.mp4"));
}

// Row 0 is unchecked, converting and selected, so a move shows which of its cells travel with it.
TEST_F(TaskListModelTest, MovesAndRemovalsAreNamedAndTheSelectionFollows) {
    ASSERT_TRUE(Add({"one.mp4", "two.avi", "three.mkv"}));
    TaskList& list = window->List();
    list.SetChecked(0, false);
    list.SetRowState(0, RowState::Converting);
    list.SelectRow(0);
    QSignalSpy moved(window->RowModel(), &QAbstractItemModel::rowsMoved);
    QSignalSpy removed(window->RowModel(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(window->RowModel(), &QAbstractItemModel::modelReset);

    // MOVE_DOWN swaps rows 0 and 1 with a single rowsMoved, and both the list's selection and the
    // control's selection move to row 1.
    window->OnCommand(ControlIds::MOVE_DOWN);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(list.SelectedRow(), 1);
    EXPECT_EQ(ListControl()->GetSelectedRow(), 1);
    // The row keeps its box and its word, not its bar.
    EXPECT_EQ(ListControl()->GetCellText(1, Model::COLUMN_NAME), QStringLiteral("one.mp4"));
    EXPECT_EQ(ListControl()->GetCellCheck(1, Model::COLUMN_CHECK), 0);
    EXPECT_FALSE(ListControl()->ReadCell(1, Model::COLUMN_STATUS).bShowProgress);
    EXPECT_EQ(ListControl()->GetCellText(0, Model::COLUMN_NAME), QStringLiteral("two.avi"));

    // REMOVE takes the selected row 1 (one.mp4), so three.mkv moves up to row 1. Afterwards the
    // selection the control shows still agrees with the list's own.
    window->OnCommand(ControlIds::REMOVE);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 1);
    EXPECT_EQ(ListControl()->GetRowCount(), 2);
    EXPECT_EQ(ListControl()->GetCellText(1, Model::COLUMN_NAME), QStringLiteral("three.mkv"));
    EXPECT_EQ(ListControl()->GetSelectedRow(), list.SelectedRow());

    // Remove All is one more rowsRemoved, not a reset of the model.
    window->OnCommand(ControlIds::CMD_REMOVE_ALL);
    ASSERT_EQ(removed.count(), 2);
    EXPECT_EQ(ListControl()->GetRowCount(), 0);
    EXPECT_EQ(reset.count(), 0);
    // Remove All keeps the report look.
    EXPECT_FALSE(ListControl()->isHeaderHidden());
}

TEST_F(TaskListModelTest, TheTitleBoxFollowsTheCountOfCheckedRows) {
    ASSERT_TRUE(Add({"one.mp4", "two.avi"}));
    TaskList& list = window->List();
    QSignalSpy title(window->RowModel(), &QAbstractItemModel::headerDataChanged);
    struct Step {
        int row;
        bool checked;
        int titleState; // as the header shows it: 1 unchecked, 2 checked
        int titleSignals;
    };
    // Only a change of the title's state is signalled.
    const Step steps[] = {{0, false, 1, 1}, {1, false, 1, 1}, {0, true, 1, 1}, {1, true, 2, 2}};
    for (const Step& s : steps) {
        list.SetChecked(s.row, s.checked);
        EXPECT_EQ(ListControl()->GetColumnCheck(0), s.titleState) << s.row << s.checked;
        EXPECT_EQ(title.count(), s.titleSignals) << s.row << s.checked;
    }
}

TEST_F(TaskListModelTest, TheMoviePlayerIsMadeForTheSelectedRowsFile) {
    ASSERT_TRUE(Add({"one.mp4", "two.avi"}));
    struct Case {
        int selected;
        QString file;
    };
    const Case cases[] = {{0, QString::fromStdString(Clip("one.mp4"))},
                          {1, QString::fromStdString(Clip("two.avi"))},
                          {-1, QString()}};
    for (const Case& c : cases) {
        // Selecting -1 clears the selection, and the list's SelectedRow must then read -1 as well.
        ListControl()->SelectRow(c.selected);
        ASSERT_EQ(window->List().SelectedRow(), c.selected);
        // The preset text matches no case, so a command that opens no dialog fails. With no row
        // selected a player is still expected, one whose name label has an empty tip.
        QString shown = QStringLiteral("(no player)");
        // The handler runs on the next modal dialog. reject closes it so that OnCommand returns.
        // ASSERT_NE inside the lambda only leaves the lambda.
        answerer.OnNextDialog([&shown](QWidget* modal) {
            auto* player = qobject_cast<CMoviePlayerDlg*>(modal);
            ASSERT_NE(player, nullptr);
            shown = player->NameLabel()->toolTip();
            player->reject();
        });
        window->OnCommand(ControlIds::MOVIE_PLAYER);
        EXPECT_EQ(shown, c.file) << c.selected;
    }
}

} // namespace

namespace {

// The Name cell shows the file's name, cut to fit; resting the pointer on it tells the whole
// path.
TEST_F(TaskListModelTest, TheNameCellsTipGivesTheWholePath) {
    ASSERT_TRUE(Add({"one.mp4", "two.avi"}));
    const QModelIndex name = window->RowModel()->index(1, Model::COLUMN_NAME);
    EXPECT_EQ(window->RowModel()->data(name, Qt::ToolTipRole).toString(),
              QString::fromStdString(Clip("two.avi")));
    // Only the Name column has a tip; Target gives an invalid QVariant.
    EXPECT_FALSE(window->RowModel()
                     ->data(name.siblingAtColumn(Model::COLUMN_TARGET), Qt::ToolTipRole)
                     .isValid());
    // The list control shows it when asked for a tip there.
    const QPoint at = ListControl()->visualRect(name).center();
    // A tip is asked for as the view would be, by a ToolTip help event at the cell's centre on the
    // viewport. It is hidden at the end so that no later test finds it showing.
    QHelpEvent tip(QEvent::ToolTip, at, ListControl()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(ListControl()->viewport(), &tip);
    EXPECT_TRUE(WaitUntil([] { return QToolTip::isVisible(); }, 3000));
    EXPECT_EQ(QToolTip::text(), QString::fromStdString(Clip("two.avi")));
    QToolTip::hideText();
}

} // namespace

namespace {

// Rows moved together reach the views as moves of runs of rows (a run Ctrl+Up moves is one
// move), or, past a few dozen runs, as one change of the order; either way the selection
// shown follows its rows.
TEST_F(TaskListModelTest, SeveralRowsMoveAsRunsAndTheSelectionFollows) {
    ASSERT_TRUE(Add({"one.mp4", "two.avi", "three.mkv", "long.mp4"}));
    TaskList& list = window->List();
    QSignalSpy moved(window->RowModel(), &QAbstractItemModel::rowsMoved);
    QSignalSpy layout(window->RowModel(), &QAbstractItemModel::layoutChanged);
    const auto names = [this] {
        QStringList shown;
        for (int i = 0; i < ListControl()->GetRowCount(); ++i) {
            shown << ListControl()->GetCellText(i, Model::COLUMN_NAME);
        }
        return shown;
    };

    // The selection is rows 1 and 2 with row 2 current. MOVE_UP moves that run before row 0 in one
    // rowsMoved, whose arguments 1, 2 and 4 are first, last and destination.
    list.SetSelection({1, 2}, 2);
    window->OnCommand(ControlIds::MOVE_UP);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(1).toInt(), 1); // first
    EXPECT_EQ(moved.at(0).at(2).toInt(), 2); // last
    EXPECT_EQ(moved.at(0).at(4).toInt(), 0); // before
    EXPECT_EQ(names(), (QStringList{"two.avi", "three.mkv", "one.mp4", "long.mp4"}));
    EXPECT_EQ(ListControl()->GetSelectedRows(), (std::vector<int>{0, 1}));
    EXPECT_EQ(ListControl()->GetCurrentRow(), 1);

    // Rows apart, let go after the last: each takes its own move.
    list.SetSelection({0, 2}, 0);
    // Now rows 0 (two.avi) and 2 (one.mp4) are selected, and they are not next to each other.
    // Moving them to 4, past the end, costs two moves, bringing the total to 3. They land last in
    // their old order, and the current row follows two.avi to 2.
    list.MoveSelectedTo(4);
    EXPECT_EQ(moved.count(), 3);
    EXPECT_EQ(names(), (QStringList{"three.mkv", "long.mp4", "two.avi", "one.mp4"}));
    EXPECT_EQ(ListControl()->GetSelectedRows(), (std::vector<int>{2, 3}));
    EXPECT_EQ(ListControl()->GetCurrentRow(), 2);
    EXPECT_EQ(layout.count(), 0);

    // Many rows apart: one change of the order.
    std::vector<ProbedSource> more;
    // The file is probed once, and each of the 146 copies gets its own ConvertJob copied from that
    // job.
    const ProbedSource probed = list.ProbeSource(Clip("one.mp4"), false);
    ASSERT_NE(probed.job, nullptr);
    for (int i = 0; i < 146; ++i) {
        ProbedSource copy;
        copy.path = probed.path;
        copy.job = std::make_unique<ConvertJob>(*probed.job);
        more.push_back(std::move(copy));
    }
    ASSERT_EQ(list.AppendProbed(more), 146);
    std::vector<int> everyOther;
    for (int i = 0; i < list.RowCount(); i += 2) {
        everyOther.push_back(i);
    }
    // 4 + 146 = 150 rows, and every other row from 0 to 148 is 75 separate runs, far past a few
    // dozen.
    ASSERT_EQ(everyOther.size(), 75u);
    const TaskRow* first = list.Row(0);
    // Clearing the spy leaves only this move's signals to count.
    moved.clear();
    list.SetSelection(everyOther, 0);
    list.MoveSelectedTo(list.RowCount());
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(layout.count(), 1);
    // The same TaskRow object, three.mkv, lands at 75 behind the 75 unselected rows, so the rows
    // are moved, not made anew. The unselected rows keep their order: long.mp4 and one.mp4 were
    // rows 1 and 3.
    EXPECT_EQ(list.Row(75), first);
    std::vector<int> lastRows;
    for (int i = 75; i < 150; ++i) {
        lastRows.push_back(i);
    }
    EXPECT_EQ(ListControl()->GetSelectedRows(), lastRows);
    EXPECT_EQ(ListControl()->GetCurrentRow(), 75);
    EXPECT_EQ(names().mid(0, 2), (QStringList{"long.mp4", "one.mp4"}));
}

} // namespace
