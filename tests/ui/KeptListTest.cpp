// The task list survives the window: saved shortly after each change, brought back at the
// next start with each row's own edits, checks and states, a file gone since shown as
// Missing, files of the command line joining after the kept rows, and emptied only after a
// question.

#include "WindowFixture.h"

#include "batch/TaskListFile.h"
#include "ui/TaskListModel.h"
#include <QRegularExpression>

#include <filesystem>
#include <fstream>

namespace {

class KeptListTest : public WindowFixture {
protected:
    // A window as the program makes it: keeping its list in this test's file.
    std::unique_ptr<CMainDlg> OpenWindow(const std::vector<std::string>& startFiles = {}) {
        auto made = std::make_unique<CMainDlg>();
        made->KeepTaskList(listFile);
        made->AddStartFiles(startFiles);
        made->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(made.get()));
        return made;
    }
    std::vector<SavedTaskRow> Kept() const {
        return ReadTaskListFile(listFile).value_or(std::vector<SavedTaskRow>{});
    }
    static std::string OptionOf(const CProfile* profile, const std::string& key) {
        for (const COptionEntry* e = profile->pFirst; e != nullptr; e = e->pNext) {
            if (e->szKey == key) {
                return e->szValue;
            }
        }
        return "(none)";
    }

    testsupport::TempFolder state;
    std::string listFile = state.file("tasklist");
};

TEST_F(KeptListTest, TheListComesBackAfterTheWindowClosesWithEachRowsEdits) {
    const std::string gone = state.file("soon gone.mp4");
    std::filesystem::copy_file(Clip("two.avi"), gone);
    {
        auto first = OpenWindow({Clip("one.mp4"), gone, Clip("three.mkv")});
        CMainDlg& w = *first;
        ASSERT_TRUE(WaitUntil([&] { return !w.IsAdding() && w.List().RowCount() == 3; }));
        // A change is on disk within a second, with no close needed (a crash keeps it).
        w.List().SetChecked(2, false);
        ASSERT_TRUE(WaitUntil([&] { return Kept().size() == 3 && !Kept()[2].checked; }, 1500));
        // Row 0 gets a size of its own in the option editor.
        w.List().SelectRow(0);
        COptionTreeNode* size = nullptr;
        w.OptionEditor()->GetTree()->ForEachItem(
            [&](COptionTreeCtrl*, COptionTreeNode* node, std::intptr_t) {
                const auto* entry = static_cast<const COptionEntry*>(node->GetData());
                if (size == nullptr && entry != nullptr && entry->szKey == "s") {
                    size = node;
                }
                return 1;
            },
            0);
        ASSERT_NE(size, nullptr);
        size->SetText(QStringLiteral("176x144"));
        w.close(); // a normal close saves what the editor holds
    }
    std::filesystem::remove(gone);

    auto second = OpenWindow({Clip("long.mp4")});
    CMainDlg& w = *second;
    ASSERT_TRUE(WaitUntil([&] { return !w.IsAdding() && w.List().RowCount() == 4; }))
        << w.List().RowCount();
    const struct {
        std::string file;
        bool checked;
        const char* status;
    } expected[] = {
        {Clip("one.mp4"), true, "Ready"},
        {gone, true, "Missing"},
        {Clip("three.mkv"), false, "Ready"},
        {Clip("long.mp4"), true, "Ready"}, // the command line's file joins after them
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::string(w.List().Job(i)->szSourceFile), expected[i].file);
        EXPECT_EQ(w.List().IsChecked(i), expected[i].checked);
        EXPECT_EQ(w.List().Row(i)->StatusText(), expected[i].status);
    }
    EXPECT_EQ(OptionOf(w.List().Profile(0), "s"), "176x144");
    EXPECT_NE(OptionOf(w.List().Profile(2), "s"), "176x144") << "each row has its own copy";
    // The joined list is kept in its turn.
    EXPECT_TRUE(WaitUntil([&] { return Kept().size() == 4; }, 1500));
}

TEST_F(KeptListTest, EmptyingTheListAsksFirst) {
    auto made = OpenWindow({Clip("one.mp4"), Clip("two.avi")});
    CMainDlg& w = *made;
    ASSERT_TRUE(WaitUntil([&] { return !w.IsAdding() && w.List().RowCount() == 2; }));
    ASSERT_TRUE(WaitUntil([&] { return Kept().size() == 2; }, 1500));

    answerer.SetQuestionAnswer(QMessageBox::No);
    w.OnCommand(ControlIds::CMD_EMPTY_LIST);
    EXPECT_TRUE(answerer.Saw(QString::fromLatin1(EMPTY_LIST_QUESTION)));
    EXPECT_EQ(w.List().RowCount(), 2);

    answerer.SetQuestionAnswer(QMessageBox::Yes);
    w.OnCommand(ControlIds::CMD_EMPTY_LIST);
    EXPECT_EQ(w.List().RowCount(), 0);
    EXPECT_TRUE(WaitUntil([&] { return Kept().empty(); }, 1500));
}

// A kept file that is not a task list (or is damaged beyond its header) starts an empty
// list and is replaced at the first change, never read as rows.
TEST_F(KeptListTest, AForeignFileIsNotTakenForAList) {
    std::ofstream(listFile) << "[Config]\nOutput=/x\n";
    auto made = OpenWindow({Clip("one.mp4")});
    CMainDlg& w = *made;
    ASSERT_TRUE(WaitUntil([&] { return !w.IsAdding() && w.List().RowCount() == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return Kept().size() == 1; }, 1500));
}

// Why a row failed is kept with it: after the next start it reads in the row's tooltip and
// details line as it did when the batch ended.
TEST_F(KeptListTest, AFailedRowsReasonComesBackWithIt) {
    const std::string flaky = state.file("flaky.avi");
    std::filesystem::copy_file(Clip("two.avi"), flaky);
    g_bGoOnAfterFailure = 1;
    std::string reason;
    QString tooltip;
    {
        auto first = OpenWindow({flaky, Clip("three.mkv")});
        CMainDlg& w = *first;
        w.SetShellOpen([](const std::string&) {}); // the output folder opened at the end
        ASSERT_TRUE(WaitUntil([&] { return !w.IsAdding() && w.List().RowCount() == 2; }));
        w.findChild<QLineEdit*>(ControlName(ControlIds::OUTPUT_FOLDER_BOX))
            ->setText(QString::fromStdString(output.path()));
        // Gone while it waits in the list: the converter cannot read it.
        std::filesystem::remove(flaky);
        w.OnCommand(ControlIds::START_CONVERT);
        ASSERT_TRUE(WaitUntil([&] { return !w.IsBatchBusy(); }, 120000));
        ASSERT_EQ(w.List().Row(0)->state, RowState::Fail);
        reason = w.List().Row(0)->szReason;
        ASSERT_FALSE(reason.empty());
        tooltip =
            w.RowModel()->index(0, TaskListModel::COLUMN_STATUS).data(Qt::ToolTipRole).toString();
        EXPECT_TRUE(tooltip.contains(QString::fromStdString(reason))) << tooltip.toStdString();
        // How long the row ran is told in this session only; the kept list holds its reason.
        tooltip.remove(QRegularExpression(QStringLiteral("\nElapsed [0-9:]{8}$")));
        EXPECT_TRUE(WaitUntil([&] { return !Kept().empty() && Kept()[0].reason == reason; }, 1500));
        w.close();
    }
    g_bGoOnAfterFailure = 0;
    // The file is back; the row still stands as the batch left it.
    std::filesystem::copy_file(Clip("two.avi"), flaky);
    auto second = OpenWindow();
    CMainDlg& w = *second;
    ASSERT_TRUE(WaitUntil([&] { return !w.IsRestoring() && w.List().RowCount() == 1; }))
        << "the completed row is not kept";
    EXPECT_EQ(w.List().Row(0)->state, RowState::Fail);
    EXPECT_EQ(w.List().Row(0)->szReason, reason);
    EXPECT_EQ(w.RowModel()->index(0, TaskListModel::COLUMN_STATUS).data(Qt::ToolTipRole).toString(),
              tooltip);
    w.List().SelectRow(0);
    EXPECT_FALSE(w.DetailsLine()->isHidden());
    EXPECT_TRUE(w.DetailsLine()->text().contains(QString::fromStdString(reason)))
        << w.DetailsLine()->text().toStdString();
}

} // namespace
