// What the window remembers between starts (its size and place, the output folder typed in
// its box, the Add dialog's last folder) and what it never writes (power off), on two real
// windows one after the other over one settings file.
#include "ui/WindowMemory.h"
#include "WindowFixture.h"
#include "platform/IniFileAccess.h"
#include "preview/CPreviewArea.h"

#include <QFileDialog>

#include <filesystem>
#include <fstream>

namespace {

using namespace ControlIds;

TEST(WindowMemoryParts, PlacesReadBackAndFitTodaysScreens) {
    const struct {
        const char* text;
        QRect place;
    } parsed[] = {
        {"10,20,640,480", {10, 20, 640, 480}},
        {"-1200,0,800,600", {-1200, 0, 800, 600}},
        {"10,20,640", {}},
        {"10,20,640,480,1", {}},
        {"10,20,0,480", {}},
        {"a,b,c,d", {}},
        {"", {}},
        {"10, 20,640,480", {}},
    };
    for (const auto& c : parsed) {
        EXPECT_EQ(WindowMemory::ParsePlace(c.text), c.place) << c.text;
        if (!c.place.isNull()) {
            EXPECT_EQ(WindowMemory::FormatPlace(c.place), c.text);
        }
    }

    const std::vector<QRect> twoScreens = {{0, 0, 1600, 1000}, {1600, 0, 1280, 1024}};
    const struct {
        const char* name;
        QRect place;
        std::vector<QRect> screens;
        QRect fitted;
    } fits[] = {
        {"on the first", {100, 50, 1000, 640}, twoScreens, {100, 50, 1000, 640}},
        {"on the second", {1700, 100, 900, 700}, twoScreens, {1700, 100, 900, 700}},
        {"second screen gone", {1700, 100, 900, 700}, {{0, 0, 1600, 1000}}, {350, 150, 900, 700}},
        {"larger than the screen now",
         {0, 0, 2000, 1400},
         {{0, 0, 1600, 1000}},
         {0, 0, 1600, 1000}},
        {"title bar above the screen", {100, -30, 800, 600}, twoScreens, {400, 200, 800, 600}},
        {"none kept", {}, twoScreens, {}},
        {"no screen", {0, 0, 800, 600}, {}, {}},
    };
    for (const auto& c : fits) {
        EXPECT_EQ(WindowMemory::FitPlace(c.place, c.screens), c.fitted) << c.name;
    }
}

// A first start opens inside the screen: a scale factor of 2 on a 1600x1000 screen leaves
// 800x500 to use.
TEST(WindowMemoryParts, TheFirstPlaceIsInsideTheScreen) {
    const struct {
        const char* name;
        QSize wanted;
        QRect screen;
        QRect place;
    } cases[] = {
        {"room to spare", {1000, 640}, {0, 0, 1920, 1080}, {460, 220, 1000, 640}},
        {"scaled twice", {1000, 640}, {0, 0, 800, 500}, {0, 0, 800, 500}},
        {"too narrow only", {1000, 640}, {0, 30, 900, 1000}, {0, 210, 900, 640}},
        {"second screen", {1000, 640}, {1920, 0, 1280, 1024}, {2060, 192, 1000, 640}},
        {"no screen known", {1000, 640}, {}, {0, 0, 1000, 640}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowMemory::FirstPlace(c.wanted, c.screen), c.place) << c.name;
    }
}

// The window on its first start fits the screen it opens on (the test screen is smaller than
// the size it asks for).
TEST_F(WindowFixture, TheWindowOpensInsideItsScreenAndKeepsItsControlsUsable) {
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_LE(window->width(), screen.width());
    EXPECT_LE(window->height(), screen.height());
    EXPECT_TRUE(screen.contains(window->frameGeometry().topLeft()));
    // At its smallest, the chooser stays below the preview and the option tree keeps rows.
    window->resize(1, 1);
    QApplication::processEvents();
    const QRect preview(window->Preview()->mapTo(window.get(), QPoint()),
                        window->Preview()->size());
    const QRect chooser(Chooser()->mapTo(window.get(), QPoint()), Chooser()->size());
    EXPECT_FALSE(preview.intersects(chooser));
    EXPECT_GE(window->OptionEditor()->GetTree()->height(), 160);
    EXPECT_GE(ListControl()->width(), 300);
}

TEST_F(WindowFixture, SizePlaceAndFoldersAreRememberedButPowerOffIsNot) {
    const std::string typed = output.file("typed here");
    std::filesystem::create_directories(typed);
    window->move(30, 40);
    window->resize(window->minimumSize().expandedTo(QSize(700, 500)));
    const QSize size = window->size();

    // A folder typed into the box, ended with Enter, as a user does.
    FolderBox()->setFocus();
    FolderBox()->selectAll();
    QTest::keyClicks(FolderBox(), QString::fromStdString(typed));
    QTest::keyClick(FolderBox(), Qt::Key_Return);
    ASSERT_TRUE(window->isVisible()) << "Enter in the box does not close the window";

    QStringList filters;
    answerer.OnNextDialog([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        filters = files->nameFilters();
        files->setDirectory(
            QString::fromStdString(std::filesystem::path(Clip("one.mp4")).parent_path().string()));
        files->selectFile(QString::fromStdString(Clip("one.mp4")));
        static_cast<QDialog*>(files)->accept();
    });
    window->OnCommand(ADD);
    ASSERT_TRUE(WaitUntil([this] { return window->List().RowCount() == 1; }, 10000));
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_TRUE(filters.front().startsWith("Video files (")) << filters.front().toStdString();

    g_bShutdownWhenDone = 1;
    window->OnCommand(CMD_EXIT);
    ASSERT_FALSE(window->isVisible());
    g_bShutdownWhenDone = 0;

    // Only these keys are in the file: nothing about powering off.
    using platform::readIniKeyNames;
    EXPECT_EQ(readIniKeyNames(g_strConfigPath, "Config", 4096), std::vector<std::string>{"Output"});
    EXPECT_EQ(readIniKeyNames(g_strConfigPath, WindowMemory::SECTION, 4096),
              (std::vector<std::string>{"AddFolder", "Place"}));
    std::ifstream file(g_strConfigPath);
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line[0] == '[') {
            EXPECT_TRUE(line == "[Config]" || line == "[Window]") << line;
        }
    }

    // The next start.
    auto again = std::make_unique<CMainDlg>();
    EXPECT_EQ(again->size(), size);
    EXPECT_EQ(again->pos(), QPoint(30, 40));
    again->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(again.get()));
    auto* box = again->findChild<QLineEdit*>(ControlName(OUTPUT_FOLDER_BOX));
    EXPECT_EQ(box->text().toStdString(), typed);
    QString openedIn;
    answerer.OnNextDialog([&](QWidget* dialog) {
        openedIn = qobject_cast<QFileDialog*>(dialog)->directory().absolutePath();
        static_cast<QDialog*>(dialog)->reject();
    });
    again->OnCommand(ADD);
    EXPECT_EQ(openedIn.toStdString(),
              std::filesystem::path(Clip("one.mp4")).parent_path().string());
}

TEST_F(WindowFixture, ABrowsedFolderIsRememberedToo) {
    answerer.OnNextDialog([this](QWidget* dialog) {
        auto* folders = qobject_cast<QFileDialog*>(dialog);
        folders->setDirectory(QString::fromStdString(output.path()));
        static_cast<QDialog*>(folders)->accept();
    });
    window->OnCommand(BROWSE);
    // A second start while the first window is still open (no close has saved anything):
    // what was browsed is kept at once.
    auto again = std::make_unique<CMainDlg>();
    auto* box = again->findChild<QLineEdit*>(ControlName(OUTPUT_FOLDER_BOX));
    EXPECT_EQ(box->text().toStdString(), output.path());
}

} // namespace
