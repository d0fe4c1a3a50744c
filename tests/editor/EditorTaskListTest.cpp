// The option editor behind the real task list: selecting, deselecting and re-choosing a
// profile move edits between the tree and the row's own profile as the window does it.
#include "editor/COptionEditor.h"

#include "COMMON/AppFolder.h"
#include "COMMON/CTavixMediaCntl.h"
#include "COMMON/EncoderSetup.h"
#include "batch/TaskList.h"
#include "batch/TaskListView.h"
#include "profiles/CProfile.h"
#include "profiles/CProfilePanel.h"

#include "widgets/COptionTreeComboNode.h"
#include "widgets/COptionTreeCtrl.h"
#include "widgets/COptionTreeEditNode.h"
#include "widgets/COptionTreeNode.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The profile name is chosen twice: once before any file is added, so the new task takes it, and
// again while the task is selected, which replaces the task's copy of the profile.
const char* const kProfile = "MP4 - H.264 + AAC (same size)";

// The window's side of the task list, as far as the option editor goes.
class EditorView : public TaskListView {
public:
    // The view only forwards to the editor, so the task list reaches the editor through the same
    // three calls the window uses.
    explicit EditorView(COptionEditor& editor) : m_editor(editor) {}
    void ShowProfile(CProfile* profile, bool editable) override {
        m_editor.ShowProfile(profile, editable);
    }
    void StoreEdits(CProfile* profile) override { m_editor.StoreEdits(profile); }
    void LockAllItems(bool readOnly) override { m_editor.LockAllItems(readOnly); }

private:
    // This is a reference, so the fixture must declare the editor before the view; members are
    // destroyed in reverse order, which removes the view before the editor it refers to.
    COptionEditor& m_editor;
};

// The member order carries dependencies: the list is built from facade, setup and profiles, which
// are declared before it, and the editor takes window.get(), so the window must come first.
class EditorTaskList : public ::testing::Test {
protected:
    // The order matters. The encoder needs the app folder before it starts, the profiles are read
    // from the app folder, and the window must be shown with events processed before the tree has
    // row geometry that clicks can hit.
    void SetUp() override {
        ASSERT_TRUE(testsupport::generateClip(media.file("clip.mp4"), 1));
        const std::string app = GetAppFolder();
        // Copying at most size minus one bytes into a buffer zeroed by setup{} keeps the last byte
        // zero, even for a long path.
        std::strncpy(setup.szAppFolder, app.c_str(), sizeof setup.szAppFolder - 1);
        // Nothing converts here; the engine still wants somewhere to send progress.
        setup.pfnProgress = [](std::int32_t, void*) {};
        ASSERT_EQ(facade.bInitEncoder(&setup), 1);
        profiles.ListProfiles(app + "outputset/");
        window->resize(320, 480);
        window->show();
        QApplication::processEvents();
        // Without the view, selecting or deselecting a row would not reach the editor at all.
        list.SetView(&view);
        // Showing the viewing profile as not editable is the starting state that the test's first
        // read-only check relies on.
        editor.ShowProfile(profiles.ViewingProfile(), false);
    }
    COptionTreeNode* row(const std::string& key) const { return editor.FindOptionItem(key); }
    // This reads task 0's own profile, not the tree. An absent key gives "<missing>", so the
    // comparison fails with a readable value instead of a crash.
    std::string stored(const std::string& key) const {
        for (const COptionEntry* entry = list.Profile(0)->pFirst; entry != nullptr;
             entry = entry->pNext) {
            if (entry->szKey == key) {
                return entry->szValue;
            }
        }
        return "<missing>";
    }
    // A click 20 px past the divider and 9 px below the row top lands on the value. Ctrl+A selects
    // the old text so the typed text replaces it, and Return commits it to the row.
    void type(const std::string& key, const QString& text) const {
        COptionTreeCtrl* tree = editor.GetTree();
        COptionTreeNode* node = row(key);
        ASSERT_NE(node, nullptr);
        tree->EnsureVisible(node);
        QTest::mouseClick(tree->GetListViewport(), Qt::LeftButton, {},
                          QPoint(tree->GetDividerPos() + 20, tree->RowTop(node) + 9));
        ASSERT_TRUE(node->IsActive());
        QWidget* box = editor.ValueWidget(key);
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    testsupport::TempFolder media;
    CTavixMediaCntl facade;
    EncoderSetup setup{};
    CProfilePanel profiles;
    TaskList list{facade, setup, profiles};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    COptionEditor editor{window.get(), QRect(0, 0, 320, 480)};
    EditorView view{editor};
};

TEST_F(EditorTaskList, EditsGoIntoTheSelectedTasksOwnProfile) {
    EXPECT_TRUE(row("crf")->IsReadOnly()) << "no task selected: read-only";
    list.OnProfileChosen(kProfile);
    ASSERT_EQ(list.AddFiles({media.file("clip.mp4")}), 1);
    ASSERT_EQ(list.RowCount(), 1);

    list.SelectRow(0);
    EXPECT_FALSE(row("crf")->IsReadOnly());
    EXPECT_TRUE(row("vcodec")->IsReadOnly()) << "marked READONLY in the profile";
    type("crf", "30");
    // The tree shows 30 here, yet the task's profile still holds the value it was loaded with.
    EXPECT_EQ(stored("crf"), "23") << "edits stay in the tree until the task loses the selection";

    // Deselecting makes the task list call StoreEdits and then lock the rows, so the stored value
    // becomes 30 and crf turns read-only again.
    list.OnRowDeselected(0);
    EXPECT_EQ(stored("crf"), "30");
    EXPECT_TRUE(row("crf")->IsReadOnly());

    // Selecting the row again shows the task's stored copy, so the tree reads 30 rather than the
    // profile's 23.
    list.SelectRow(0);
    EXPECT_EQ(row("crf")->GetText(), "30");
    type("crf", "40");
    // Choosing a profile for the selected task replaces its copy; the edit is gone.
    list.OnProfileChosen(kProfile);
    EXPECT_EQ(stored("crf"), "23");
    EXPECT_EQ(row("crf")->GetText(), "23");
    EXPECT_FALSE(row("crf")->IsReadOnly());
}

} // namespace
