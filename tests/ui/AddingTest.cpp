// Adding files to the window: probed off the window's thread, rows appearing as their facts
// arrive, the adding stoppable, and the files that cannot be added named in one message.

#include "WindowFixture.h"
#include "ui/FileAdder.h"

#include <QTimer>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

using AddingTest = WindowFixture;

// Many names for one short clip, as hard links (no copying).
std::vector<std::string> ManyNames(const testsupport::TempFolder& folder, const std::string& clip,
                                   int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const std::string path = folder.file("c" + std::to_string(i) + ".mp4");
        std::filesystem::create_hard_link(clip, path);
        paths.push_back(path);
    }
    return paths;
}

TEST_F(AddingTest, AThousandFilesArriveRowByRowWhileTheWindowKeepsTicking) {
    testsupport::TempFolder folder;
    ASSERT_TRUE(testsupport::generateClip(folder.file("clip.mp4"), 1));
    const std::vector<std::string> files = ManyNames(folder, folder.file("clip.mp4"), 1000);

    // A timer on the window's thread, and what the list showed at each tick.
    int ticks = 0;
    std::set<int> rowCountsSeen;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (window->IsAdding()) {
            ++ticks;
            rowCountsSeen.insert(ListControl()->GetRowCount());
        }
    });
    timer.start(10);
    window->AddStartFiles(files);
    ASSERT_TRUE(WaitUntil([this] { return window->IsAdding(); }, 10000));
    ASSERT_TRUE(WaitUntil([this] { return !window->IsAdding(); }, 120000));
    timer.stop();

    // The window's thread ran its timer all along, and saw the list grow in steps.
    EXPECT_GT(ticks, 5);
    EXPECT_GT(rowCountsSeen.size(), 3u);
    ASSERT_EQ(window->List().RowCount(), 1000);
    EXPECT_EQ(ListControl()->GetRowCount(), 1000);
    // In the order given, and the last one selected.
    for (int row : {0, 1, 500, 999}) {
        EXPECT_EQ(window->List().Row(row)->szName, "c" + std::to_string(row) + ".mp4");
        EXPECT_EQ(ListControl()->GetCellText(row, 1).toStdString(),
                  "c" + std::to_string(row) + ".mp4");
    }
    EXPECT_EQ(window->List().SelectedRow(), 999);
    EXPECT_EQ(ListControl()->GetColumnCheck(0), 2);
    EXPECT_TRUE(answerer.Messages().empty());
    EXPECT_TRUE(window->StatusLine()->text().isEmpty());
}

TEST_F(AddingTest, StopConvertStopsTheAddingAndKeepsWhatWasAdded) {
    testsupport::TempFolder folder;
    ASSERT_TRUE(testsupport::generateClip(folder.file("clip.mp4"), 1));
    const std::vector<std::string> files = ManyNames(folder, folder.file("clip.mp4"), 1000);
    window->AddStartFiles(files);
    ASSERT_TRUE(WaitUntil([this] { return window->List().RowCount() > 0; }, 30000));
    // Start waits for the adding; Stop ends it.
    window->OnCommand(ControlIds::START_CONVERT);
    EXPECT_FALSE(window->IsBatchBusy());
    window->OnCommand(ControlIds::STOP_CONVERT);
    ASSERT_TRUE(WaitUntil([this] { return !window->IsAdding(); }, 30000));
    const int rows = window->List().RowCount();
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 1000);
    EXPECT_EQ(ListControl()->GetRowCount(), rows);
    EXPECT_EQ(window->List().Row(rows - 1)->szName, "c" + std::to_string(rows - 1) + ".mp4");
    EXPECT_TRUE(window->StatusLine()->text().startsWith(QStringLiteral("Adding stopped after")))
        << window->StatusLine()->text().toStdString();
    // No question was asked: no batch ran.
    EXPECT_TRUE(answerer.Messages().empty());
}

TEST_F(AddingTest, FilesThatCannotBeAddedAreNamedInOneMessage) {
    testsupport::TempFolder folder;
    std::ofstream(folder.file("broken.mp4")) << "not a video";
    std::ofstream(folder.file("empty.mp4"));
    const std::string missing = folder.file("missing.mp4");
    window->AddStartFiles(
        {folder.file("broken.mp4"), Clip("one.mp4"), folder.file("empty.mp4"), missing});
    ASSERT_TRUE(WaitUntil([this] { return window->IsAdding(); }, 10000));
    ASSERT_TRUE(WaitUntil([this] { return !window->IsAdding(); }, 30000));
    ASSERT_TRUE(WaitUntil([this] { return !answerer.Messages().empty(); }, 10000));
    EXPECT_EQ(window->List().RowCount(), 1);
    ASSERT_EQ(answerer.Messages().size(), 1u);
    const QString text = answerer.Messages()[0].text;
    EXPECT_EQ(answerer.Messages()[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("3 files could not be added:")))
        << text.toStdString();
    for (const char* name : {"broken.mp4", "empty.mp4", "missing.mp4"}) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(name))) << name;
    }
}

// The adder on its own, probing with the window's list: two addings given while the first
// runs, a file that cannot be read in the middle, everything handed to the window's thread
// in the order given with the way it came (dropped or not), however many threads probed.
TEST_F(AddingTest, TheAdderHandsOverEveryAddingInTheOrderGiven) {
    testsupport::TempFolder folder;
    ASSERT_TRUE(testsupport::generateClip(folder.file("clip.mp4"), 1));
    std::vector<std::string> plain = ManyNames(folder, folder.file("clip.mp4"), 300);
    std::ofstream(folder.file("broken.mp4")) << "not a video";
    plain.insert(plain.begin() + 150, folder.file("broken.mp4"));
    std::vector<std::string> dropped;
    for (int i = 0; i < 100; ++i) {
        dropped.push_back(folder.file("d" + std::to_string(i) + ".mp4"));
        std::filesystem::create_hard_link(folder.file("clip.mp4"), dropped.back());
    }

    std::vector<std::pair<std::string, bool>> handed;
    std::vector<std::string> rejected;
    bool ended = false;
    bool cancelled = true;
    FileAdder adder(
        [this](const std::string& path) { return window->List().ProbeSource(path, false); },
        [&](std::vector<ProbedSource>& probed, bool wasDropped) {
            for (const ProbedSource& source : probed) {
                handed.emplace_back(source.path, wasDropped);
                if (source.job == nullptr) {
                    rejected.push_back(source.path);
                }
            }
        },
        [&](bool wasCancelled) {
            ended = true;
            cancelled = wasCancelled;
        });
    adder.Add(plain, false);
    adder.Add(dropped, true);
    EXPECT_TRUE(adder.IsRunning());
    ASSERT_TRUE(WaitUntil([&] { return ended; }, 120000));

    EXPECT_FALSE(cancelled);
    EXPECT_FALSE(adder.IsRunning());
    std::vector<std::pair<std::string, bool>> expected;
    for (const std::string& path : plain) {
        expected.emplace_back(path, false);
    }
    for (const std::string& path : dropped) {
        expected.emplace_back(path, true);
    }
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(rejected, std::vector<std::string>{folder.file("broken.mp4")});
    EXPECT_EQ(adder.FilesGiven(), 401);
    EXPECT_EQ(adder.FilesProbed(), 401);
}

} // namespace
