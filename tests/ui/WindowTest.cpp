// The main window as a user drives it: real widgets on the offscreen platform, the real
// engine and converter, clips generated at test time.

#include "WindowFixture.h"

#include "batch/AppSettings.h"
#include "batch/ConversionWorker.h"
#include "batch/SourceCheck.h"
#include "profiles/CProfile.h"
#include "ui/UiThreadCall.h"
#include "ui/dialogs/CSettingDlg.h"
#include "widgets/COptionTreeListWnd.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

std::unique_ptr<testsupport::TempFolder> WindowFixture::s_clips;

namespace {

using namespace ControlIds;

const char* const MISSION = "    Mission accomplished!        ";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Round trips of a queued no-op from another thread, while the window's thread runs.
class RoundTripProbe {
public:
    explicit RoundTripProbe(QObject* window) {
        m_thread = std::thread([this, window] {
            while (!m_stop) {
                const auto start = std::chrono::steady_clock::now();
                CallOnUiThread(window, [] {});
                const auto took = std::chrono::steady_clock::now() - start;
                m_samples.push_back(std::chrono::duration<double, std::milli>(took).count());
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            m_finished = true;
        });
    }
    // Stops; the window thread must keep running events until this returns.
    std::vector<double> Finish() {
        m_stop = true;
        // The probe may be waiting for this thread: run its call before joining.
        WaitUntil([this] { return m_finished.load(); }, 5000);
        m_thread.join();
        std::sort(m_samples.begin(), m_samples.end());
        return m_samples;
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
    std::vector<double> m_samples;
};

TEST_F(WindowFixture, ConvertsThreeFilesAddedThreeWays) {
    // One clip through the command line, one dropped, one through the Add command.
    window->AddStartFiles({Clip("one.mp4")});
    ASSERT_TRUE(WaitUntil([this] { return window->List().RowCount() == 1; }, 10000));
    Drop({Clip("two.avi")});
    ASSERT_TRUE(lastDropAccepted);
    answerer.OnNextDialog([](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        files->selectFile(QString::fromStdString(Clip("three.mkv")));
        static_cast<QDialog*>(files)->accept();
    });
    window->OnCommand(ADD);
    ASSERT_TRUE(WaitUntil([this] { return !window->IsAdding(); }, 10000));
    ASSERT_EQ(window->List().RowCount(), 3);
    EXPECT_EQ(ListControl()->GetRowCount(), 3);
    EXPECT_EQ(ListControl()->GetCellText(2, 1), QStringLiteral("three.mkv"));

    // Row 1 (the dropped clip) converts with another profile.
    ClickCell(1, 1);
    ASSERT_EQ(window->List().SelectedRow(), 1);
    const int avi = Chooser()->findText(QStringLiteral("AVI - MPEG-4 + MP3"));
    ASSERT_GE(avi, 0);
    Chooser()->setCurrentIndex(avi);
    emit Chooser()->activated(avi);
    EXPECT_EQ(ListControl()->GetCellText(1, 3).toStdString(),
              TaskList::TargetText(window->List().Profile(1)));
    EXPECT_EQ(window->List().Profile(1)->szFormat, "avi");

    // Row 0 gets its own picture size in the option editor; the batch stores it.
    ClickCell(0, 1);
    ASSERT_EQ(window->List().SelectedRow(), 0);
    COptionTreeNode* size = OptionRow("s");
    ASSERT_NE(size, nullptr);
    ASSERT_FALSE(size->IsReadOnly());
    size->SetText(QStringLiteral("176x144"));

    // Row 2 stays out of the batch.
    ClickCell(2, 0);
    ASSERT_FALSE(window->List().IsChecked(2));

    // Every change of a cell is looked at as it happens, so that no step is missed however
    // quickly the short clips convert.
    int highestPercent = 0;
    bool statusLineCounted = false;
    const QMetaObject::Connection watch =
        QObject::connect(ListControl()->model(), &QAbstractItemModel::dataChanged, [&] {
            for (int row = 0; row < 2; ++row) {
                highestPercent = std::max(highestPercent, StatusBar(row));
            }
            statusLineCounted = statusLineCounted || window->StatusLine()->text().startsWith(
                                                         QStringLiteral("File 1 of 2"));
        });
    // The Setting dialog asked to power off once the batch is done.
    g_bShutdownWhenDone = 1;
    window->OnCommand(START_CONVERT);
    RoundTripProbe probe(window.get());
    ASSERT_TRUE(WaitUntil([&] { return !window->IsBatchBusy(); }, 120000));
    QObject::disconnect(watch);
    const std::vector<double> trips = probe.Finish();
    ASSERT_FALSE(trips.empty());
    std::printf("queued no-op round trip while converting: %zu samples, median %.3f ms, max %.3f "
                "ms\n",
                trips.size(), trips[trips.size() / 2], trips.back());

    EXPECT_GT(highestPercent, 0);
    EXPECT_TRUE(statusLineCounted);
    EXPECT_EQ(Status(0), "Completed");
    EXPECT_EQ(Status(1), "Completed");
    EXPECT_EQ(Status(2), "Ready");
    EXPECT_FALSE(window->List().IsChecked(0));
    EXPECT_FALSE(window->List().IsChecked(2));
    EXPECT_EQ(ListControl()->GetCellText(0, 4), QString::fromLatin1("Completed"));
    EXPECT_EQ(StatusBar(0), -1);
    EXPECT_TRUE(answerer.Saw(MISSION));
    EXPECT_EQ(powerOffs, 1);
    EXPECT_EQ(window->StatusLine()->text(), QStringLiteral("Batch ended: 2 of 2 files converted."));
    EXPECT_EQ(opened, std::vector<std::string>{output.path()});

    const testsupport::MediaFacts first = testsupport::inspectMedia(output.file("one.mp4"));
    EXPECT_EQ(first.videoCodec, "h264");
    EXPECT_EQ(first.width, 176);
    EXPECT_EQ(first.height, 144);
    const testsupport::MediaFacts second = testsupport::inspectMedia(output.file("two.avi"));
    EXPECT_EQ(second.container, "avi");
    EXPECT_EQ(second.videoCodec, "mpeg4");
    EXPECT_FALSE(std::filesystem::exists(output.file("three.mp4")));
}

struct StopCase {
    QMessageBox::StandardButton answer;
    const char* firstRowStatus; // how its Status cell begins
    const char* secondRowStatus;
};

TEST_F(WindowFixture, StopAsksAndFollowsTheAnswer) {
    // The stop that is carried out comes last: the list goes on from it below.
    const StopCase cases[] = {{QMessageBox::No, "Completed", "Completed"},
                              {QMessageBox::Yes, "Stopped at 00:00:0", "Abort"}};
    for (const StopCase& c : cases) {
        window->List().RemoveAll();
        window->AddStartFiles({Clip("long.mp4"), Clip("one.mp4")});
        ASSERT_TRUE(WaitUntil([this] { return window->List().RowCount() == 2; }, 10000));
        answerer.Clear();
        answerer.SetQuestionAnswer(c.answer);
        window->OnCommand(START_CONVERT);
        ASSERT_TRUE(WaitUntil([this] { return StatusBar(0) > 0; }));
        window->OnCommand(STOP_CONVERT);
        ASSERT_TRUE(answerer.Saw(QString::fromLatin1(STOP_QUESTION)));
        ASSERT_TRUE(WaitUntil([this] { return !window->IsBatchBusy(); }, 120000));
        EXPECT_EQ(Status(1), c.secondRowStatus) << c.answer;
        // The file the stop cut short reads so, in its row and its cell, and stays checked.
        EXPECT_EQ(Status(0).rfind(c.firstRowStatus, 0), 0u) << Status(0);
        EXPECT_EQ(ListControl()->GetCellText(0, 4).toStdString(), Status(0));
        EXPECT_EQ(window->List().IsChecked(0), c.answer == QMessageBox::Yes);
        // A file cut short by the stop is named at the end, and every checked row counted.
        EXPECT_EQ(window->StatusLine()->text().contains(QStringLiteral("long.mp4 was stopped at")),
                  c.answer == QMessageBox::Yes)
            << window->StatusLine()->text().toStdString();
        EXPECT_TRUE(window->StatusLine()->text().startsWith(
            c.answer == QMessageBox::Yes
                ? QStringLiteral("Batch stopped: 0 of 2 converted, 1 stopped, 1 not started.")
                : QStringLiteral("Batch ended: 2 of 2 files converted.")))
            << window->StatusLine()->text().toStdString();
        // The completion message only when every checked row was converted.
        EXPECT_EQ(answerer.Saw(MISSION), c.answer == QMessageBox::No) << c.answer;
        // Something was converted either way: the output folder opens.
        EXPECT_EQ(opened.size(), 1u);
        opened.clear();
    }

    // Starting again: the stopped row converts anew, and the aborted row after it reads Ready
    // from the start, not what the last batch made of it.
    ASSERT_EQ(Status(1), "Abort");
    answerer.SetQuestionAnswer(QMessageBox::Yes);
    window->OnCommand(START_CONVERT);
    ASSERT_TRUE(WaitUntil([this] { return StatusBar(0) > 0; }));
    EXPECT_EQ(Status(1), "Ready");
    EXPECT_EQ(ListControl()->GetCellText(1, 4), QStringLiteral("Ready"));
    window->OnCommand(STOP_CONVERT);
    ASSERT_TRUE(WaitUntil([this] { return !window->IsBatchBusy(); }, 120000));
}

// Clips that each convert in a moment still get a time left: the batch's own pace tells it.
TEST_F(WindowFixture, ABatchOfShortClipsTellsItsTimeLeft) {
    std::vector<std::string> clips;
    for (int round = 0; round < 3; ++round) {
        for (const char* name : {"one.mp4", "two.avi", "three.mkv"}) {
            clips.push_back(Clip(name));
        }
    }
    window->AddStartFiles(clips);
    ASSERT_TRUE(WaitUntil([this] { return window->List().RowCount() == 9; }, 20000));
    window->OnCommand(START_CONVERT);
    QString seen;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QString text = window->StatusLine()->text();
            if (text.contains(QStringLiteral(" left")) && seen.isEmpty()) {
                seen = text;
            }
            return !window->IsBatchBusy();
        },
        120000));
    EXPECT_TRUE(seen.contains(QRegularExpression(QStringLiteral(
        "^File [1-9] of 9   speed [0-9]+\\.[0-9]x   [0-9]{2}:[0-9]{2}:[0-9]{2} left$"))))
        << seen.toStdString();
    EXPECT_EQ(window->StatusLine()->text(), QStringLiteral("Batch ended: 9 of 9 files converted."));
}

// The Stop question stays open while nobody answers it; when the batch ends under it, it
// closes by itself, and the batch's end is told as usual.
TEST_F(WindowFixture, TheStopQuestionClosesWhenTheBatchEndsUnderIt) {
    // A clip that converts for a while: the question opens during its conversion.
    window->AddStartFiles({Clip("long.mp4")});
    ASSERT_TRUE(WaitUntil([this] { return window->List().RowCount() == 1; }, 10000));
    answerer.LeaveQuestionsOpen(true);
    window->OnCommand(START_CONVERT);
    ASSERT_TRUE(WaitUntil([this] { return StatusBar(0) > 0; }));
    bool stopReturned = false;
    QTimer::singleShot(0, window.get(), [&] {
        window->OnCommand(STOP_CONVERT);
        stopReturned = true;
    });
    ASSERT_TRUE(WaitUntil([this] { return answerer.Saw(QString::fromLatin1(STOP_QUESTION)); }));
    ASSERT_TRUE(WaitUntil([&] { return stopReturned && !window->IsBatchBusy(); }, 120000));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Status(0), "Completed");
    EXPECT_TRUE(answerer.Saw(MISSION));
    EXPECT_EQ(window->StatusLine()->text(), QStringLiteral("Batch ended: 1 of 1 files converted."));
}

TEST_F(WindowFixture, AFailedFileEndsTheBatchUnlessTheSettingSaysGoOn) {
    struct Case {
        const char* name;
        bool tickGoOn; // ticked in the Setting dialog before the batch
        const char* afterStatus;
        bool afterMade;
    };
    const Case cases[] = {
        {"stops at the failure (the default)", false, "Ready", false},
        {"goes on with the next file", true, "Completed", true},
    };
    const QString endLines[] = {
        QStringLiteral("Batch ended: 0 of 2 converted, 1 failed, 1 not started."),
        QStringLiteral("Batch ended: 1 of 2 converted, 1 failed.")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder sources;
        testsupport::TempFolder targets;
        FolderBox()->setText(QString::fromStdString(targets.path()));
        // The first source disappears after it was added: the converter cannot read it.
        const std::string vanishing = sources.file("vanishing.avi");
        std::filesystem::copy_file(Clip("two.avi"), vanishing);
        window->List().RemoveAll();
        window->AddStartFiles({vanishing, Clip("three.mkv")});
        ASSERT_TRUE(WaitUntil([this] { return window->List().RowCount() == 2; }, 10000));
        std::filesystem::remove(vanishing);

        g_bGoOnAfterFailure = 0;
        if (c.tickGoOn) {
            answerer.OnNextDialog([](QWidget* dialog) {
                auto* settings = qobject_cast<CSettingDlg*>(dialog);
                ASSERT_NE(settings, nullptr);
                QTest::mouseClick(settings->GoOnAfterFailureCheck(), Qt::LeftButton);
                QTest::mouseClick(settings->OkButton(), Qt::LeftButton);
            });
            window->OnCommand(CMD_CONFIGURE);
            ASSERT_EQ(g_bGoOnAfterFailure, 1);
        }
        answerer.Clear();
        ASSERT_TRUE(RunBatch());

        EXPECT_EQ(Status(0), "Fail");
        EXPECT_EQ(Status(1), c.afterStatus);
        EXPECT_EQ(window->List().IsChecked(1), !c.afterMade);
        // The failure is reported either way.
        EXPECT_TRUE(std::any_of(answerer.Messages().begin(), answerer.Messages().end(),
                                [](const auto& m) { return m.text.contains("vanishing.avi"); }));
        EXPECT_EQ(std::filesystem::exists(targets.file("three.mp4")), c.afterMade);
        if (c.afterMade) {
            EXPECT_EQ(testsupport::inspectMedia(targets.file("three.mp4")).videoCodec, "h264");
        }
        // Going on, nothing waits for an answer during the batch: one summary at its end
        // names the file and why. Stopping, the failure's own box is the only one.
        const bool failBox =
            std::any_of(answerer.Messages().begin(), answerer.Messages().end(),
                        [](const auto& m) { return m.text.startsWith("Convert fail!"); });
        EXPECT_EQ(failBox, !c.tickGoOn);
        ASSERT_EQ(answerer.Messages().size(), 1u);
        if (c.tickGoOn) {
            EXPECT_TRUE(answerer.Messages()[0].text.startsWith(
                QStringLiteral("1 file was not converted whole:\nvanishing.avi: Fail: ")))
                << answerer.Messages()[0].text.toStdString();
        }
        EXPECT_FALSE(answerer.Saw(MISSION));
        EXPECT_EQ(window->StatusLine()->text(), endLines[c.tickGoOn ? 1 : 0]);
        // The output folder opens only when something was converted into it.
        EXPECT_EQ(opened, c.afterMade ? std::vector<std::string>{targets.path()}
                                      : std::vector<std::string>{});
        opened.clear();
        // The failed row tells why in its tooltip, and under the list while it is selected.
        const QString tip = ListControl()->model()->index(0, 4).data(Qt::ToolTipRole).toString();
        EXPECT_TRUE(tip.startsWith(QStringLiteral("Fail: Convert fail! \"vanishing.avi\"")))
            << tip.toStdString();
        // The other row has no reason to tell: it did not start, or it converted and its tip
        // holds only how long it took.
        const QString otherTip =
            ListControl()->model()->index(1, 4).data(Qt::ToolTipRole).toString();
        if (c.tickGoOn) {
            EXPECT_TRUE(
                otherTip.contains(QRegularExpression(QStringLiteral("^Elapsed [0-9:]{8}$"))))
                << otherTip.toStdString();
        } else {
            EXPECT_TRUE(otherTip.isEmpty()) << otherTip.toStdString();
        }
        ClickCell(0, 1);
        ASSERT_EQ(window->List().SelectedRow(), 0);
        EXPECT_TRUE(window->DetailsLine()->isVisible());
        EXPECT_TRUE(window->DetailsLine()->text().startsWith(
            QStringLiteral("vanishing.avi: Fail: Convert fail! \"vanishing.avi\"")))
            << window->DetailsLine()->text().toStdString();
        ClickCell(1, 1);
        EXPECT_FALSE(window->DetailsLine()->isVisible());
    }
}

TEST_F(WindowFixture, ARefusedOutputFolderIsExplainedInTheFolderBox) {
    // A program whose config.ini holds an output folder longer than any path.
    testsupport::TempFolder runtime;
    std::ofstream(runtime.file("config.ini"))
        << "[Config]\nOutput=/" << std::string(SETTINGS_OUTPUT_FOLDER_SIZE, 'o') << "\n";
    const std::string ownRuntime = std::getenv("REELSMITH_RUNTIME_DIR");
    ::setenv("REELSMITH_RUNTIME_DIR", runtime.path().c_str(), 1);
    auto refused = std::make_unique<CMainDlg>();
    ::setenv("REELSMITH_RUNTIME_DIR", ownRuntime.c_str(), 1);
    refused->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(refused.get()));

    auto* box = refused->findChild<QLineEdit*>(ControlName(OUTPUT_FOLDER_BOX));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(box->placeholderText().contains(QStringLiteral("choose another output folder")))
        << box->placeholderText().toStdString();
    EXPECT_EQ(box->toolTip(), box->placeholderText());
    // Said in the window, not in a box the user must first click away.
    EXPECT_TRUE(answerer.Messages().empty());
    // A window whose stored folder was taken has nothing to explain.
    EXPECT_TRUE(FolderBox()->placeholderText().isEmpty());
    EXPECT_TRUE(FolderBox()->toolTip().isEmpty());

    // A folder typed in retires the note.
    QTest::keyClicks(box, QString::fromStdString(output.path()));
    EXPECT_TRUE(box->placeholderText().isEmpty());
    EXPECT_TRUE(box->toolTip().isEmpty());

    refused.reset();
    // The rest of this program reads its own settings again.
    InitSettings();
}

TEST_F(WindowFixture, BatchLocksWhatTheWorkerReads) {
    window->AddStartFiles({Clip("long.mp4"), Clip("one.mp4")});
    ASSERT_TRUE(WaitUntil([this] { return window->List().RowCount() == 2; }, 10000));
    window->OnCommand(START_CONVERT);
    ASSERT_TRUE(WaitUntil([this] { return StatusBar(0) > 0; }));

    // Greyed: the list menu's entries and the locked controls; usable: Stop, More, Open (and
    // Open Containing Folder, which follows the selected row rather than the batch).
    for (QAction* action : window->ListMenu()->actions()) {
        if (!action->isSeparator() && action->data().toInt() != CMD_OPEN_CONTAINING) {
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
        }
    }
    for (const int id : {ADD, REMOVE, START_CONVERT, BROWSE, OUTPUT_FOLDER_BOX, PROFILE_CHOOSER}) {
        EXPECT_FALSE(Control(id)->isEnabled()) << id;
    }
    for (const int id : {STOP_CONVERT, MORE, OPEN, TASK_LIST}) {
        EXPECT_TRUE(Control(id)->isEnabled()) << id;
    }
    // Commands that change the rows are refused, whichever way they come.
    Drop({Clip("three.mkv")});
    EXPECT_FALSE(lastDropAccepted);
    for (const int id : {CMD_ADD, REMOVE, CMD_REMOVE_ALL, MOVE_UP, MOVE_DOWN}) {
        window->OnCommand(id);
        EXPECT_EQ(window->List().RowCount(), 2) << id;
    }
    // The selected row's options are shown, not editable.
    ClickCell(0, 1);
    ASSERT_NE(OptionRow("s"), nullptr);
    EXPECT_TRUE(OptionRow("s")->IsReadOnly());

    ASSERT_TRUE(WaitUntil([this] { return !window->IsBatchBusy(); }, 120000));
    for (QAction* action : window->ListMenu()->actions()) {
        if (action->data().toInt() != CMD_OPEN_CONTAINING) {
            EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
        }
    }
    for (const int id : {ADD, REMOVE, START_CONVERT, BROWSE, OUTPUT_FOLDER_BOX, PROFILE_CHOOSER}) {
        EXPECT_TRUE(Control(id)->isEnabled()) << id;
    }
    EXPECT_FALSE(OptionRow("s")->IsReadOnly());
}

struct WayOut {
    const char* name;
    std::function<void(CMainDlg&)> leave;
};

TEST_F(WindowFixture, CloseGuardOnEveryWayOut) {
    const WayOut ways[] = {
        {"close box", [](CMainDlg& w) { w.close(); }},
        {"Exit", [](CMainDlg& w) { w.OnCommand(CMD_EXIT); }},
    };
    window->AddStartFiles({Clip("long.mp4")});
    ASSERT_TRUE(WaitUntil([this] { return window->List().RowCount() == 1; }, 10000));
    window->OnCommand(START_CONVERT);
    ASSERT_TRUE(WaitUntil([this] { return window->Worker().BatchState() == BATCH_RUNNING; }));
    for (const WayOut& way : ways) {
        answerer.Clear();
        way.leave(*window);
        EXPECT_TRUE(answerer.Saw(QString::fromLatin1(CLOSE_GUARD_MESSAGE))) << way.name;
        EXPECT_TRUE(window->isVisible()) << way.name;
    }
    ASSERT_TRUE(WaitUntil([this] { return !window->IsBatchBusy(); }, 120000));
    for (const WayOut& way : ways) {
        answerer.Clear();
        window->show();
        ListControl()->setFocus();
        way.leave(*window);
        EXPECT_FALSE(window->isVisible()) << way.name;
        EXPECT_TRUE(answerer.Messages().empty()) << way.name;
    }
}

TEST_F(WindowFixture, EnterInTheFolderBoxDoesNotLeave) {
    FolderBox()->setFocus();
    QTest::keyClick(FolderBox(), Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
}

// Escape and Enter on a selected row, or wherever the focus is, leave the window and its
// list as they were.
TEST_F(WindowFixture, EscapeAndEnterNeverEndTheWindow) {
    window->AddStartFiles({Clip("one.mp4"), Clip("two.avi")});
    ASSERT_TRUE(WaitUntil([this] { return window->List().RowCount() == 2; }, 10000));
    ClickCell(1, 1);
    ASSERT_EQ(window->List().SelectedRow(), 1);
    const struct {
        const char* name;
        QWidget* focus;
    } places[] = {
        {"task list", ListControl()},
        {"profile chooser", Chooser()},
        {"option tree", window->OptionEditor()->GetTree()->GetListWnd()},
        {"window", window.get()},
    };
    for (const auto& place : places) {
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            place.focus->setFocus();
            QTest::keyClick(place.focus, key);
            EXPECT_TRUE(window->isVisible()) << place.name << " " << key;
            EXPECT_EQ(window->result(), 0) << place.name << " " << key;
        }
    }
    EXPECT_EQ(window->List().RowCount(), 2);
    EXPECT_TRUE(answerer.Messages().empty());
}

TEST_F(WindowFixture, SpaceChecksAndUnchecksTheSelectedRow) {
    window->AddStartFiles({Clip("one.mp4"), Clip("two.avi")});
    ASSERT_TRUE(WaitUntil([this] { return window->List().RowCount() == 2; }, 10000));
    ClickCell(1, 1);
    ASSERT_EQ(window->List().SelectedRow(), 1);
    ListControl()->setFocus();
    for (const bool expected : {false, true}) {
        QTest::keyClick(ListControl(), Qt::Key_Space);
        EXPECT_EQ(window->List().IsChecked(1), expected);
        EXPECT_EQ(ListControl()->GetCellCheck(1, 0), expected ? 1 : 0);
        EXPECT_TRUE(window->List().IsChecked(0));
    }
}

struct BrowseCase {
    const char* name;
    std::function<void(QFileDialog*)> answer;
    bool changes;
    QString shown;
};

TEST_F(WindowFixture, BrowseForTheOutputFolder) {
    const BrowseCase cases[] = {
        {"cancelled", [](QFileDialog* d) { d->reject(); }, false, {}},
        {"root",
         [](QFileDialog* d) {
             d->setDirectory(QStringLiteral("/"));
             static_cast<QDialog*>(d)->accept();
         },
         true, QStringLiteral("/")},
        {"folder",
         [this](QFileDialog* d) {
             d->setDirectory(QString::fromStdString(output.path()));
             static_cast<QDialog*>(d)->accept();
         },
         true, QString::fromStdString(output.path())},
    };
    for (const BrowseCase& c : cases) {
        const QString before = FolderBox()->text();
        const std::string fileBefore = ReadFile(g_strConfigPath);
        QString title;
        answerer.OnNextDialog([&](QWidget* dialog) {
            title = dialog->windowTitle();
            c.answer(qobject_cast<QFileDialog*>(dialog));
        });
        window->OnCommand(BROWSE);
        EXPECT_EQ(title, QString::fromLatin1(BROWSE_TITLE)) << c.name;
        if (!c.changes) {
            EXPECT_EQ(FolderBox()->text(), before) << c.name;
            EXPECT_EQ(ReadFile(g_strConfigPath), fileBefore) << c.name;
            continue;
        }
        EXPECT_EQ(FolderBox()->text(), c.shown) << c.name;
        EXPECT_NE(ReadFile(g_strConfigPath).find("Output=" + c.shown.toStdString() + "\n"),
                  std::string::npos)
            << c.name;
    }
}

TEST_F(WindowFixture, StartsLikeTheSettingsSay) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("%1 %2").arg(g_szSoftName, g_szVersion));
    // The profiles come from the program folder, whatever the current folder.
    EXPECT_GT(Chooser()->count(), 1);
    EXPECT_EQ(Chooser()->currentText().toStdString(), "MP4 - H.264 + AAC (same size)");
    for (const int id :
         {ADD, REMOVE, START_CONVERT, STOP_CONVERT, MORE, TASK_LIST, PROFILE_CHOOSER,
          OUTPUT_FOLDER_BOX, BROWSE, OPEN, OPTION_EDITOR_PLACE, PREVIEW_PLAY, PREVIEW_PAUSE,
          PREVIEW_STOP, PREVIEW_SLIDER, PREVIEW_PICTURE, PREVIEW_CLOCK}) {
        EXPECT_NE(Control(id), nullptr) << id;
    }
    EXPECT_EQ(Control(ADD)->toolTip(), QStringLiteral("Add media file to control list"));
    EXPECT_EQ(Control(STOP_CONVERT)->toolTip(), QStringLiteral("Stop convert"));
    // The list starts with its empty look: no titles.
    EXPECT_TRUE(ListControl()->isHeaderHidden());
    // Stop without a batch asks nothing.
    window->OnCommand(STOP_CONVERT);
    EXPECT_TRUE(answerer.Messages().empty());
    // An empty list starts no batch and says nothing; unchecked rows are warned about.
    window->OnCommand(START_CONVERT);
    EXPECT_FALSE(window->IsBatchBusy());
    EXPECT_TRUE(answerer.Messages().empty());
    window->AddStartFiles({Clip("one.mp4")});
    ASSERT_TRUE(WaitUntil([this] { return window->List().RowCount() == 1; }, 10000));
    ClickCell(0, 0);
    window->OnCommand(START_CONVERT);
    EXPECT_FALSE(window->IsBatchBusy());
    EXPECT_TRUE(answerer.Saw(QString::fromLatin1(NO_SELECTED_FILE_MESSAGE)));
}

TEST_F(WindowFixture, DroppedFoldersAddTheirVideosAndBadFilesAreNamed) {
    testsupport::TempFolder dropped;
    std::filesystem::create_directories(dropped.file("sub"));
    std::filesystem::copy_file(Clip("three.mkv"), dropped.file("sub/b.mkv"));
    std::filesystem::copy_file(Clip("one.mp4"), dropped.file("a.mp4"));
    std::ofstream(dropped.file("notes.txt")) << "not a video";
    std::ofstream(dropped.file("broken.mp4")) << "not a video either";

    Drop({dropped.path()});
    ASSERT_TRUE(WaitUntil([this] { return !window->IsAdding(); }, 10000));
    ASSERT_EQ(window->List().RowCount(), 2);
    EXPECT_EQ(window->List().Row(0)->szName, "a.mp4");
    EXPECT_EQ(window->List().Row(1)->szName, "b.mkv");
    EXPECT_TRUE(answerer.Saw(
        QString::fromStdString(RejectedSourceMessage("broken.mp4", SourceProblem::None))));
    // Each dropped file became the selected row as it came.
    EXPECT_EQ(window->List().SelectedRow(), 1);
}

// With the remembered setting, a dropped folder's files land in the same subfolders of the
// output folder; without it, all in the output folder itself.
TEST_F(WindowFixture, DroppedFoldersKeepTheirTreeWhenTheSettingSaysSo) {
    struct Case {
        bool keep;
        const char* nested; // where sub/b.mkv's result lands, below the output folder
    };
    for (const Case c : {Case{false, "b.mp4"}, Case{true, "sub/b.mp4"}}) {
        SCOPED_TRACE(c.nested);
        testsupport::TempFolder dropped;
        testsupport::TempFolder targets;
        std::filesystem::create_directories(dropped.file("sub"));
        std::filesystem::copy_file(Clip("three.mkv"), dropped.file("sub/b.mkv"));
        std::filesystem::copy_file(Clip("one.mp4"), dropped.file("a.mp4"));
        FolderBox()->setText(QString::fromStdString(targets.path()));
        window->List().RemoveAll();
        g_bKeepDroppedTree = c.keep ? 1 : 0;
        Drop({dropped.path()});
        // Files added otherwise than by a drop go to the output folder itself.
        window->AddStartFiles({Clip("two.avi")});
        ASSERT_TRUE(WaitUntil([this] { return window->List().RowCount() == 3; }, 10000));
        ASSERT_TRUE(RunBatch());
        EXPECT_EQ(Status(0), "Completed");
        EXPECT_EQ(Status(1), "Completed");
        EXPECT_EQ(Status(2), "Completed");
        EXPECT_TRUE(std::filesystem::exists(targets.file("a.mp4")));
        EXPECT_TRUE(std::filesystem::exists(targets.file(c.nested)));
        EXPECT_TRUE(std::filesystem::exists(targets.file("two.mp4")));
    }
    g_bKeepDroppedTree = 0;
}

TEST_F(WindowFixture, MenuCommandsReachTheirTargets) {
    window->OnCommand(CMD_HELP);
    window->OnCommand(CMD_CODEC_DOWNLOAD);
    ASSERT_EQ(opened.size(), 1u);
    const QUrl help(QString::fromStdString(opened[0]));
    EXPECT_TRUE(help.isLocalFile()) << opened[0];
    EXPECT_TRUE(help.toLocalFile().endsWith(QStringLiteral("/help/index.html"))) << opened[0];
    EXPECT_TRUE(std::filesystem::exists(help.toLocalFile().toStdString())) << opened[0];
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(std::filesystem::path(started[0]).filename(), "CodecDownload");

    window->OnCommand(OPEN);
    EXPECT_EQ(opened.back(), output.path());

    // Remove of the only row brings the empty look back.
    window->AddStartFiles({Clip("one.mp4")});
    ASSERT_TRUE(WaitUntil([this] { return window->List().RowCount() == 1; }, 10000));
    EXPECT_FALSE(ListControl()->isHeaderHidden());
    window->OnCommand(CMD_REMOVE);
    EXPECT_EQ(window->List().RowCount(), 0);
    EXPECT_TRUE(ListControl()->isHeaderHidden());
}

} // namespace

namespace {

TEST_F(WindowFixture, HeaderBoxAndRowBoxesDriveTheList) {
    Drop({Clip("one.mp4"), Clip("three.mkv")});
    ASSERT_TRUE(WaitUntil([this] { return !window->IsAdding(); }, 10000));
    ASSERT_EQ(window->List().RowCount(), 2);
    QHeaderView* header = ListControl()->header();
    const QPoint box(header->sectionViewportPosition(0) + header->sectionSize(0) / 2,
                     header->height() / 2);
    // Every row checked: the header box shows checked, and a click unchecks them all.
    EXPECT_EQ(ListControl()->GetColumnCheck(0), 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, box);
    EXPECT_FALSE(window->List().IsChecked(0));
    EXPECT_FALSE(window->List().IsChecked(1));
    EXPECT_EQ(ListControl()->GetColumnCheck(0), 1);
    // Checking the rows one by one checks the header box with the last one.
    ClickCell(0, 0);
    EXPECT_EQ(ListControl()->GetColumnCheck(0), 1);
    ClickCell(1, 0);
    EXPECT_TRUE(window->List().IsChecked(1));
    EXPECT_EQ(ListControl()->GetColumnCheck(0), 2);
    EXPECT_TRUE(window->List().IsHeaderChecked());
}

} // namespace

// The worker's row states and progress are queued: it never waits for a busy window, and
// the window takes in a row's latest percent only. Here the window's thread is held while
// a thread sends a row's start and a thousand progress steps.
TEST_F(WindowFixture, ProgressIsQueuedAndOnlyItsLatestStepIsShown) {
    window->AddStartFiles({Clip("one.mp4"), Clip("two.avi")});
    ASSERT_TRUE(WaitUntil([this] { return window->List().RowCount() == 2; }, 10000));
    int changes = 0;
    const QMetaObject::Connection watch = QObject::connect(
        ListControl()->model(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
    WindowBatchFace& face = window->BatchEvents();
    std::thread worker([&face] {
        face.SetRowState(1, RowState::Converting, 0);
        for (int percent = 0; percent <= 1000; ++percent) {
            face.SetProgress(1, percent / 10);
        }
    });
    // Returns although the window's thread takes nothing in meanwhile.
    worker.join();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(window->List().Row(1)->state, RowState::Ready);
    ASSERT_TRUE(WaitUntil([this] { return StatusBar(1) == 100; }, 5000));
    EXPECT_EQ(window->List().Row(1)->state, RowState::Converting);
    EXPECT_LT(changes, 10) << "steps were shown one by one";

    // A row's end hides its bar, and a percent that came before it is not shown again.
    std::thread ending([&face] {
        face.SetProgress(1, 100);
        face.SetRowState(1, RowState::Fail, 0);
    });
    ending.join();
    ASSERT_TRUE(WaitUntil([this] { return StatusBar(1) == -1; }, 5000));
    EXPECT_EQ(Status(1), "Fail");
    EXPECT_EQ(ListControl()->GetCellText(1, 4), QStringLiteral("Fail"));
    EXPECT_EQ(StatusBar(0), -1);
    QObject::disconnect(watch);
}
