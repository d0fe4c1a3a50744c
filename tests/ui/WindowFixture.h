#pragma once
// A main window on the real engine with clips generated once per test program, an output
// folder of its own, and recorders in place of the desktop (file manager, power-off).

#include "ModalAnswerer.h"
#include "batch/AppSettings.h"
#include "editor/COptionEditor.h"
#include "profiles/COptionEntry.h"
#include "support/TestSupport.h"
#include "ui/CMainDlg.h"
#include "ui/ControlIds.h"
#include "ui/ControlName.h"
#include "widgets/CCellListCtrl.h"
#include "widgets/COptionTreeCtrl.h"
#include "widgets/COptionTreeNode.h"
#include "widgets/CellData.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class WindowFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_clips = std::make_unique<testsupport::TempFolder>();
        // Short clips for most tests; longer ones where a batch must still run while the test
        // does something.
        ASSERT_TRUE(testsupport::generateClip(Clip("one.mp4"), 4, true, true,
                                              {"-s", "160x120", "-pix_fmt", "yuv420p"}));
        ASSERT_TRUE(testsupport::generateClip(Clip("two.avi"), 3));
        ASSERT_TRUE(testsupport::generateClip(Clip("three.mkv"), 3, true, true,
                                              {"-s", "160x120", "-pix_fmt", "yuv420p"}));
        ASSERT_TRUE(
            testsupport::generateClip(Clip("long.mp4"), 20, true, true, {"-pix_fmt", "yuv420p"}));
    }
    static void TearDownTestSuite() { s_clips.reset(); }
    static std::string Clip(const std::string& name) { return s_clips->file(name); }

    void SetUp() override {
        g_nNamingMode = 0;
        g_bShutdownWhenDone = 0;
        g_bGoOnAfterFailure = 0;
        window = std::make_unique<CMainDlg>();
        window->SetShellOpen([this](const std::string& target) { opened.push_back(target); });
        window->SetProgramStart([this](const std::string& program) { started.push_back(program); });
        window->SetPowerOff([this] {
            ++powerOffs;
            return true;
        });
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        FolderBox()->setText(QString::fromStdString(output.path()));
    }

    void TearDown() override {
        // A test that failed half-way may leave a batch: let it end before the window goes.
        WaitUntil([this] { return !window->IsBatchBusy(); }, 120000);
        window.reset();
    }

    template <typename T = QWidget> T* Control(int id) const {
        return window->findChild<T*>(ControlName(id));
    }
    CCellListCtrl* ListControl() const { return window->ListControl(); }
    // The Status cell's bar: -1 while none shows, else its percent.
    int StatusBar(int row) const {
        const CellData cell = ListControl()->ReadCell(row, 4);
        return cell.bShowProgress ? cell.nProgressPercent : -1;
    }
    QLineEdit* FolderBox() const { return Control<QLineEdit>(ControlIds::OUTPUT_FOLDER_BOX); }
    QComboBox* Chooser() const { return Control<QComboBox>(ControlIds::PROFILE_CHOOSER); }
    // The option editor's row of an option, by its key (null when not shown).
    COptionTreeNode* OptionRow(const std::string& key) const {
        COptionTreeNode* found = nullptr;
        window->OptionEditor()->GetTree()->ForEachItem(
            [&](COptionTreeCtrl*, COptionTreeNode* node, std::intptr_t) {
                const auto* entry = static_cast<const COptionEntry*>(node->GetData());
                if (found == nullptr && entry != nullptr && entry->szKey == key) {
                    found = node;
                }
                return 1; // 0 would pass over the node's children
            },
            0);
        return found;
    }
    std::string Status(int row) const {
        const TaskRow* data = window->List().Row(row);
        return data != nullptr ? data->StatusText() : std::string("(no row)");
    }

    // A user's click into a cell of the task list.
    void ClickCell(int row, int column) {
        CCellListCtrl* list = ListControl();
        const QRect cell = list->visualRect(list->model()->index(row, column));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Files dropped from a file manager onto the task list.
    void Drop(const std::vector<std::string>& paths) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const std::string& path : paths) {
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
        }
        mime.setUrls(urls);
        QWidget* target = ListControl()->viewport();
        const QPointF at = target->rect().center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        lastDropAccepted = enter.isAccepted();
        if (lastDropAccepted) {
            QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
        }
    }

    // Starts a batch and waits for it to end, answering its boxes.
    bool RunBatch(int timeoutMs = 120000) {
        // Start waits for files still being added.
        WaitUntil([this] { return !window->IsAdding(); }, timeoutMs);
        window->OnCommand(ControlIds::START_CONVERT);
        return WaitUntil([this] { return !window->IsBatchBusy(); }, timeoutMs);
    }

    static std::unique_ptr<testsupport::TempFolder> s_clips;
    testsupport::TempFolder output;
    ModalAnswerer answerer;
    std::unique_ptr<CMainDlg> window;
    std::vector<std::string> opened;
    std::vector<std::string> started;
    int powerOffs = 0;
    bool lastDropAccepted = false;
};
