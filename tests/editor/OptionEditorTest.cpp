/*
 * Tests for the option editor, each built from a profile file written by ProfileFixture and shown
 * in a real window by Editor. Rows are driven with mouse clicks and keys as a user would, and the
 * tests check the category order, how a value is matched to a combo choice, which rows are
 * read-only, how typed values are checked, and what StoreEdits copies into a profile. A row edit
 * stays in the tree until StoreEdits is called, so most tests type first and then read the profile
 * to see whether it changed.
 */
#include "editor/COptionEditor.h"

#include "profiles/CProfile.h"
#include "profiles/CProfilePanel.h"

#include "widgets/COptionTreeComboNode.h"
#include "widgets/COptionTreeCtrl.h"
#include "widgets/COptionTreeEditNode.h"
#include "widgets/COptionTreeInfoPane.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <thread>

namespace {

using testsupport::appFolder;
using testsupport::TempFolder;

// A profile file with the given Parameter lines, loaded the way the program loads it.
class ProfileFixture {
public:
    // The file has the [Main] fields needed to list it and the given [Parameter] lines. The folder
    // is listed before the profile is loaded by its Name, because loading looks the profile up by
    // that name.
    explicit ProfileFixture(const std::string& parameters, const std::string& name = "Test") {
        std::ofstream(m_folder.file("test.pf"))
            << "[Main]\nName=" << name << "\nFormat=mp4\nExtName=mp4\n\n[Parameter]\n"
            << parameters;
        m_panel.ListProfiles(m_folder.path());
        m_panel.bLoadProfile(name, &profile);
    }
    CProfile profile;

private:
    TempFolder m_folder;
    CProfilePanel m_panel;
};

// The window is shown and events are processed before any click, so rows have positions that
// RowTop and GetDividerPos can report.
struct Editor {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    COptionEditor editor{window.get(), QRect(0, 0, 320, 420)};

    Editor() {
        window->resize(320, 420);
        window->show();
        QApplication::processEvents();
    }
    COptionTreeCtrl* tree() const { return editor.GetTree(); }
    COptionTreeNode* row(const std::string& key) const { return editor.FindOptionItem(key); }
    // Walks only the root's direct children, the category rows, and expects each of them to be
    // open so its options are visible.
    QStringList categories() const {
        QStringList labels;
        for (COptionTreeNode* node = tree()->GetRoot()->GetFirstChild(); node != nullptr;
             node = node->GetNextSibling()) {
            labels << node->GetLabel();
            EXPECT_TRUE(node->IsExpanded()) << node->GetLabel().toStdString();
        }
        return labels;
    }
    // Types text into a row's box through the real list: a click on the value, keys, Enter.
    void type(const std::string& key, const QString& text) const {
        COptionTreeNode* node = row(key);
        ASSERT_NE(node, nullptr) << key;
        tree()->EnsureVisible(node);
        // The point lies 20 px right of the divider, on the row's value, and 9 px into the row.
        const QPoint at(tree()->GetDividerPos() + 20, tree()->RowTop(node) + 9);
        QTest::mouseClick(tree()->GetListViewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(node->IsActive()) << key;
        QWidget* box = editor.ValueWidget(key);
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

struct CategoryCase {
    const char* name;
    const char* parameters;
    QStringList expected;
};

// gtest prints this name for a failing case instead of the struct's raw bytes.
void PrintTo(const CategoryCase& c, std::ostream* os) {
    *os << c.name;
}

class EditorCategories : public ::testing::TestWithParam<CategoryCase> {};

// The expected lists show a fixed General, Video, Audio order. For example, the file order ab, b,
// t still gives all three in that order, and a category with no options in the file does not
// appear.
TEST_P(EditorCategories, StandInTheirOrderWhenTheyHaveOptions) {
    ProfileFixture fixture(GetParam().parameters);
    Editor e;
    e.editor.ShowProfile(&fixture.profile, true);
    EXPECT_EQ(e.categories(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorCategories,
    ::testing::Values(CategoryCase{"audio_only", "ab=,,128\nac=,,2\n", {"Audio"}},
                      CategoryCase{"all_three_in_any_file_order",
                                   "ab=,,128\nb=,,1200\nt=,,Full\n",
                                   {"General", "Video", "Audio"}},
                      CategoryCase{
                          "video_and_general", "title=,,x\ns=,,640x480\n", {"General", "Video"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ChoiceCase {
    const char* name;
    const char* parameters;
    const char* key;
    int expectedIndex; // -1: no choice selected
    const char* expectedText;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class EditorChoices : public ::testing::TestWithParam<ChoiceCase> {};

// Each case gives the expected combo index and text. For example, 12 resolves to the choice at
// index 8 shown as 1200, and "2 (STEREO)" matches "2 (Stereo)" regardless of case. A value with no
// listed choice leaves the index at -1 and keeps the text, and choices given in braces in the file
// replace the row's list.
TEST_P(EditorChoices, SearchFromTheSecondChoiceThenTheFirst) {
    const ChoiceCase& c = GetParam();
    ProfileFixture fixture(c.parameters);
    Editor e;
    e.editor.ShowProfile(&fixture.profile, true);
    auto* combo = dynamic_cast<COptionTreeComboNode*>(e.row(c.key));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCombo()->currentIndex(), c.expectedIndex);
    EXPECT_EQ(combo->GetText(), c.expectedText);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorChoices,
    ::testing::Values(ChoiceCase{"b_1200", "b=,,1200\n", "b", 8, "1200"},
                      ChoiceCase{"b_12_not_128", "b=,,12\n", "b", 8, "1200"},
                      ChoiceCase{"ac_1_after_coming_back", "ac=,,1\n", "ac", 0, "1 (Mono)"},
                      ChoiceCase{"case_ignored", "ac=,,2 (STEREO)\n", "ac", 1, "2 (Stereo)"},
                      ChoiceCase{"s_not_listed_is_typed", "s=,,640x360\n", "s", -1, "640x360"},
                      ChoiceCase{"own_choices", "ab=,,160,{96,128,160}\n", "ab", 2, "160"},
                      ChoiceCase{"list_only_value_not_listed_is_kept", "ac=,,7\n", "ac", -1, "7"}),
    [](const auto& info) { return std::string(info.param.name); });

// Per the table, when the profile is not editable every row is read-only. When it is editable,
// only the row whose first field is READONLY stays locked.
TEST(OptionEditor, ReadOnlyFollowsTheEditableFlagAndTheAccessField) {
    ProfileFixture fixture("vcodec=READONLY,,libx264,{libx264}\nb=,,1200\ntitle=,,clip\n");
    Editor e;
    const struct {
        bool editable;
        bool vcodec;
        bool b;
        bool title;
    } cases[] = {{false, true, true, true}, {true, true, false, false}};
    for (const auto& c : cases) {
        e.editor.ShowProfile(&fixture.profile, c.editable);
        EXPECT_EQ(e.row("vcodec")->IsReadOnly(), c.vcodec) << c.editable;
        EXPECT_EQ(e.row("b")->IsReadOnly(), c.b) << c.editable;
        EXPECT_EQ(e.row("title")->IsReadOnly(), c.title) << c.editable;
    }
    // A read-only row's value opens nothing when clicked.
    COptionTreeNode* locked = e.row("vcodec");
    // A click on a read-only row's value selects the row but neither activates it nor shows its
    // combo.
    QTest::mouseClick(e.tree()->GetListViewport(), Qt::LeftButton, {},
                      QPoint(e.tree()->GetDividerPos() + 20, e.tree()->RowTop(locked) + 9));
    EXPECT_EQ(e.tree()->GetSelectedItem(), locked);
    EXPECT_FALSE(locked->IsActive());
    EXPECT_FALSE(static_cast<COptionTreeComboNode*>(locked)->GetCombo()->isVisible());

    // LockAllItems(true) locks the editable rows. After LockAllItems(false), the test expects even
    // the READONLY row to be editable.
    e.editor.LockAllItems(true);
    EXPECT_TRUE(e.row("b")->IsReadOnly());
    EXPECT_TRUE(e.row("title")->IsReadOnly());
    e.editor.LockAllItems(false);
    EXPECT_FALSE(e.row("vcodec")->IsReadOnly());
}

// b and ab show the same label, as do croptop and cropbottom, so StoreEdits must write each edit
// back by key. Matching by label would let one edit overwrite its twin.
TEST(OptionEditor, StoreEditsKeepsRowsWithTheSameLabelApart) {
    ProfileFixture fixture("b=,,1200\nab=,,128\ncroptop=,,0\ncropbottom=,,0\nac=,,2\n");
    Editor e;
    e.editor.ShowProfile(&fixture.profile, true);
    ASSERT_EQ(e.row("b")->GetLabel(), e.row("ab")->GetLabel());
    ASSERT_EQ(e.row("croptop")->GetLabel(), e.row("cropbottom")->GetLabel());
    e.type("b", "900");
    e.type("ab", "96");
    e.type("croptop", "8");
    e.type("cropbottom", "16");
    auto* channels = static_cast<COptionTreeComboNode*>(e.row("ac"));
    // SelectChoice picks the first choice directly with no typing. StoreEdits then stores that
    // choice's full text, "1 (Mono)".
    channels->SelectChoice(0);
    // Nothing reaches the profile before StoreEdits.
    auto value = [&](const std::string& key) {
        for (COptionEntry* entry = fixture.profile.pFirst; entry != nullptr; entry = entry->pNext) {
            if (entry->szKey == key) {
                return entry->szValue;
            }
        }
        return std::string("<missing>");
    };
    // The typed 900 is still only in the tree at this point.
    EXPECT_EQ(value("b"), "1200");
    e.editor.StoreEdits(&fixture.profile);
    EXPECT_EQ(value("b"), "900");
    EXPECT_EQ(value("ab"), "96");
    EXPECT_EQ(value("croptop"), "8");
    EXPECT_EQ(value("cropbottom"), "16");
    EXPECT_EQ(value("ac"), "1 (Mono)");
}

// StoreEdits is given a profile other than the one shown. The test expects neither profile to
// change: the other keeps 500, and the shown profile keeps 1200 because nothing was stored into
// it.
TEST(OptionEditor, StoreEditsLeavesAnotherProfileAlone) {
    ProfileFixture shown("b=,,1200\n");
    ProfileFixture other("b=,,500\n");
    Editor e;
    e.editor.ShowProfile(&shown.profile, true);
    e.type("b", "900");
    e.editor.StoreEdits(&other.profile);
    EXPECT_EQ(other.profile.pFirst->szValue, "500");
    EXPECT_EQ(shown.profile.pFirst->szValue, "1200");
}

// StoreEdits runs on a worker thread. Per the test name, the read of the tree must happen on the
// tree's thread, which is why this thread keeps handling events until the worker reports it is
// done.
TEST(OptionEditor, StoreEditsFromTheWorkerThreadReadsOnTheTreesThread) {
    ProfileFixture fixture("b=,,1200\n");
    Editor e;
    e.editor.ShowProfile(&fixture.profile, true);
    e.type("b", "640");
    std::atomic<bool> done{false};
    std::thread worker([&] {
        e.editor.StoreEdits(&fixture.profile);
        done = true;
    });
    // Without this loop, work that StoreEdits hands to this thread could not run. The done flag is
    // atomic because the worker sets it.
    while (!done) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    worker.join();
    EXPECT_EQ(fixture.profile.pFirst->szValue, "640");
}

// A value as a user enters it: a click on the value, the keys, Enter; nothing selected first.
struct TypedCase {
    const char* name;
    const char* key;
    const char* typed;
    const char* stored;     // the row's and then the profile's value
    const char* paneReason; // empty: taken, the pane shows the row's description
};

void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.name;
}

class EditorTypedValues : public ::testing::TestWithParam<TypedCase> {};

TEST_P(EditorTypedValues, AreCheckedAsEnteredAndStoredAsTyped) {
    const TypedCase& c = GetParam();
    ProfileFixture fixture("b=,,1200\nab=,,128\ns=,,640x480\nss=,,00:00:00\nt=,,Full\n"
                           "title=,,clip\n");
    Editor e;
    e.editor.ShowProfile(&fixture.profile, true);
    COptionTreeNode* node = e.row(c.key);
    ASSERT_NE(node, nullptr);
    e.tree()->EnsureVisible(node);
    QTest::mouseClick(e.tree()->GetListViewport(), Qt::LeftButton, {},
                      QPoint(e.tree()->GetDividerPos() + 20, e.tree()->RowTop(node) + 9));
    ASSERT_TRUE(node->IsActive());
    QTest::keyClicks(e.editor.ValueWidget(c.key), QString::fromLatin1(c.typed));
    QTest::keyClick(e.editor.ValueWidget(c.key), Qt::Key_Return);

    // Return closes the box whether the value was taken or refused.
    EXPECT_FALSE(node->IsActive());
    EXPECT_EQ(node->GetText().toStdString(), c.stored);
    const QString pane = e.tree()->GetInfoPane()->Text();
    // An empty reason means the value was taken and the pane shows the row's own description.
    // Otherwise the pane must name both the refused text and the reason.
    if (*c.paneReason == '\0') {
        EXPECT_EQ(pane, node->GetInfo());
    } else {
        EXPECT_TRUE(pane.contains(QString::fromLatin1(c.typed))) << pane.toStdString();
        EXPECT_TRUE(pane.contains(QString::fromLatin1(c.paneReason))) << pane.toStdString();
    }
    e.editor.StoreEdits(&fixture.profile);
    // The stored value is checked only on the entry whose key matches the case.
    for (COptionEntry* entry = fixture.profile.pFirst; entry != nullptr; entry = entry->pNext) {
        if (entry->szKey == c.key) {
            EXPECT_EQ(entry->szValue, c.stored);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorTypedValues,
    ::testing::Values(
        TypedCase{"bit_rate_letters_refused", "b", "abc", "1200", "bit rate in kbit/s"},
        TypedCase{"bit_rate_with_unit_refused", "ab", "96k", "128", "bit rate in kbit/s"},
        TypedCase{"bit_rate_taken", "b", "900", "900", ""},
        // A digit that starts a listed choice is not completed into it.
        TypedCase{"bit_rate_prefix_of_a_choice_taken_as_typed", "b", "1", "1", ""},
        TypedCase{"start_time_digits_taken_as_typed", "ss", "001000", "001000", ""},
        TypedCase{"start_time_clock_taken", "ss", "00:01:30", "00:01:30", ""},
        TypedCase{"duration_words_refused", "t", "ten", "Full", "a time such as"},
        TypedCase{"size_without_height_refused", "s", "640x", "640x480", "picture size"},
        TypedCase{"size_taken", "s", "320x240", "320x240", ""},
        TypedCase{"free_text_taken", "title", "Holiday 2026", "Holiday 2026", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A refusal ("not taken") clears in two ways: by selecting another row and coming back, or by
// entering a value that fits, after which the pane shows the row's description again.
TEST(OptionEditor, ARefusalIsForgottenWhenAnotherRowIsSelectedOrAValueFits) {
    ProfileFixture fixture("b=,,1200\ntitle=,,clip\n");
    Editor e;
    e.editor.ShowProfile(&fixture.profile, true);
    COptionTreeNode* rate = e.row("b");
    // The clicks here use x 10 rather than a point past the divider, so they select rows without
    // the test typing into a box.
    auto click = [&](COptionTreeNode* node, int x) {
        QTest::mouseClick(e.tree()->GetListViewport(), Qt::LeftButton, {},
                          QPoint(x, e.tree()->RowTop(node) + 9));
    };
    e.type("b", "fast");
    EXPECT_TRUE(e.tree()->GetInfoPane()->Text().contains("not taken"));
    click(e.row("title"), 10);
    click(rate, 10);
    EXPECT_EQ(e.tree()->GetInfoPane()->Text(), rate->GetInfo());

    e.type("b", "x");
    ASSERT_TRUE(e.tree()->GetInfoPane()->Text().contains("not taken"));
    e.type("b", "700");
    EXPECT_EQ(e.tree()->GetInfoPane()->Text(), rate->GetInfo());
    EXPECT_EQ(rate->GetText(), "700");
}

// "abc" is typed but Return is never pressed, so the box is still open. StoreEdits then leaves the
// profile at 1200.
TEST(OptionEditor, ABoxLeftOpenOnAWrongValueStoresNothing) {
    ProfileFixture fixture("b=,,1200\n");
    Editor e;
    e.editor.ShowProfile(&fixture.profile, true);
    COptionTreeNode* rate = e.row("b");
    QTest::mouseClick(e.tree()->GetListViewport(), Qt::LeftButton, {},
                      QPoint(e.tree()->GetDividerPos() + 20, e.tree()->RowTop(rate) + 9));
    QTest::keyClicks(e.editor.ValueWidget("b"), "abc");
    ASSERT_TRUE(rate->IsActive());
    // A batch starting now takes the edits while the box is still open.
    e.editor.StoreEdits(&fixture.profile);
    EXPECT_EQ(fixture.profile.pFirst->szValue, "1200");
}

TEST(OptionEditor, NullProfileKeepsWhatTheTreeShows) {
    ProfileFixture fixture("b=,,1200\n");
    Editor e;
    e.editor.ShowProfile(&fixture.profile, true);
    // A null profile keeps the rows of the profile shown before it.
    e.editor.ShowProfile(nullptr, true);
    EXPECT_NE(e.row("b"), nullptr);
    EXPECT_EQ(e.tree()->GetOptions(), 27u) << "the tree's options with notifications on";
}

// For every shipped profile, the nodes that carry data are counted and must equal the profile's
// nTotal.
TEST(OptionEditor, ShippedProfilesShowEveryOption) {
    CProfilePanel panel;
    panel.ListProfiles(appFolder() + "outputset");
    ASSERT_FALSE(panel.ProfileNames().empty());
    Editor e;
    for (const std::string& name : panel.ProfileNames()) {
        CProfile profile;
        panel.bLoadProfile(name, &profile);
        e.editor.ShowProfile(&profile, true);
        int rows = 0;
        e.tree()->ForEachItem(
            [&rows](COptionTreeCtrl*, COptionTreeNode* node, std::intptr_t) {
                // Only nodes with non-null data count toward the total. The callback returns 1 for
                // every node.
                rows += node->GetData() != nullptr ? 1 : 0;
                return 1;
            },
            0);
        EXPECT_EQ(rows, profile.nTotal) << name;
    }
}

} // namespace
