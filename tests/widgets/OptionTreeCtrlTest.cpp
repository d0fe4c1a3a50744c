/*
 * Exercises COptionTreeCtrl through real mouse, key and wheel events sent to a shown window, then
 * checks selection, open boxes, divider position, the information pane's layout, emitted signals
 * and grabbed pixels. The Tree fixture builds three categories with four value rows, expands them
 * all and shows the window, so every test starts from the same laid-out list. Clicks go to the
 * list viewport and keys go to the list window, mirroring where the control reads each kind of
 * input. Pixel checks compare against the fixed colours of TestPalette, using inkIn for an exact
 * colour and rightmostDark for any dark ink.
 */
#include "widgets/COptionTreeComboNode.h"
#include "widgets/COptionTreeCtrl.h"
#include "widgets/COptionTreeEditNode.h"
#include "widgets/COptionTreeInfoPane.h"
#include "widgets/COptionTreeListWnd.h"

#include "TestPalette.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Tests look for this colour, or check that it is absent, to tell whether text is drawn in the
// normal label colour.
const QColor kLabel(10, 10, 10); // ButtonText of the test palette

// window is declared before tree, so it already exists when tree's initializer passes window.get()
// as the parent.
struct Tree {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    COptionTreeCtrl* tree = new COptionTreeCtrl(window.get());
    COptionTreeNode* general = nullptr;
    COptionTreeNode* video = nullptr;
    COptionTreeNode* audio = nullptr;
    COptionTreeEditNode* videoRate = nullptr;
    COptionTreeEditNode* audioRate = nullptr;
    COptionTreeEditNode* locked = nullptr;
    COptionTreeComboNode* channels = nullptr;

    // After ExpandAll the shown order is General, Title, Video, Bit Rate, Audio, Bit Rate, Audio
    // Channels; Title is the read-only row, and processEvents lets layout and painting finish
    // before any test measures.
    explicit Tree(int height = 400) {
        window->setPalette(TestPalette());
        window->resize(320, height);
        tree->Create(QRect(0, 0, 320, height), window.get(), 25, 10000001);
        tree->SetNotifyTarget(true, window.get());
        general = category("General", "General Options");
        video = category("Video", "Video Options");
        audio = category("Audio", "Audio Options");
        locked = edit(general, "Title", "clip");
        locked->SetReadOnly(true);
        videoRate = edit(video, "Bit Rate", "1200");
        audioRate = edit(audio, "Bit Rate", "128");
        channels = new COptionTreeComboNode;
        tree->AddItem(channels, audio);
        channels->SetLabel("Audio Channels");
        channels->CreateCombo(COptionTreeComboNode::OT_COMBO_DROPDOWNLIST);
        channels->GetCombo()->addItems({"1 (Mono)", "2 (Stereo)"});
        // Index 1 is "2 (Stereo)", so the combo test's single Up key lands on "1 (Mono)".
        channels->SelectChoice(1);
        tree->ExpandAll();
        window->show();
        QApplication::processEvents();
    }
    // A null parent makes the node a top-level category row.
    COptionTreeNode* category(const char* label, const char* info) {
        COptionTreeNode* node = tree->AddItem(new COptionTreeNode, nullptr);
        node->SetLabel(label);
        node->SetInfo(info);
        return node;
    }
    // The info text is the label plus " help", which the pane test reads back; AddItem runs before
    // CreateEdit because a node outside a tree gets no edit (see
    // EditOrComboNeedsATreeAndIsMadeOnce).
    COptionTreeEditNode* edit(COptionTreeNode* parent, const QString& label, const QString& value) {
        auto* node = new COptionTreeEditNode;
        tree->AddItem(node, parent);
        node->SetLabel(label);
        node->SetInfo(label + " help");
        node->CreateEdit(0);
        node->SetText(value);
        return node;
    }
    QWidget* list() const { return tree->GetListViewport(); }
    // x = 30 lies in the label column, and y is the row's vertical middle.
    QPoint labelPoint(const COptionTreeNode* node) const {
        return QPoint(30, tree->RowTop(node) + node->GetRowHeight() / 2);
    }
    // 20 px right of the divider is inside the value area, which the hit test reports as
    // OT_HIT_ATTRIBUTE.
    QPoint valuePoint(const COptionTreeNode* node) const {
        return QPoint(tree->GetDividerPos() + 20, tree->RowTop(node) + node->GetRowHeight() / 2);
    }
    void click(const QPoint& at) const { QTest::mouseClick(list(), Qt::LeftButton, {}, at); }
    void key(Qt::Key key) const { QTest::keyClick(tree->GetListWnd(), key); }
    QImage shot() const { return list()->grab().toImage(); }
};

// QRect's right() and bottom() are inclusive, so every pixel of area is tested for an exact colour
// match.
bool inkIn(const QImage& image, const QRect& area, const QColor& colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (Pixel(image, x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

// Rightmost column in area that has a pixel darker than mid grey.
int rightmostDark(const QImage& image, const QRect& area) {
    // Scans columns from the right and stops at the first one holding a pixel with lightness below
    // 110. That catches the label ink (10, 10, 10) but not the disabled grey (150, 150, 150).
    // Returns -1 when the area has no such pixel.
    for (int x = area.right(); x >= area.left(); --x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (Pixel(image, x, y).lightness() < 110) {
                return x;
            }
        }
    }
    return -1;
}

TEST(OptionTreeCtrl, LongLabelIsCutWithDotsAndStillFits) {
    Tree t;
    auto* row = t.edit(t.video, "An option label far too long for its column", "");
    auto* shortRow = t.edit(t.video, "Size", "");
    QApplication::processEvents();
    const QImage image = t.shot();
    const int divider = t.tree->GetDividerPos();
    const int top = t.tree->RowTop(row);
    // Spans from x = 17 to just left of the divider and leaves out the row's top and bottom pixel
    // lines.
    const QRect label(17, top + 1, divider - 17, row->GetRowHeight() - 2);
    const int end = rightmostDark(image, label);
    ASSERT_GT(end, 0);
    EXPECT_LT(end, divider) << "the cut label stays left of the divider";
    // Together with the line above, this puts the last ink within the 11 px just left of the
    // divider.
    EXPECT_GT(end, divider - 12) << "the label is cut at the column's end, not earlier";
    // The last glyphs are the dots: three small marks on the text's baseline.
    const QRect lastGlyphs(end - 10, top + 1, 11, row->GetRowHeight() - 2);
    // Dots touch only a few scanlines of an 11 px strip, while letters touch many, so the count of
    // scanlines with any ink separates the two.
    int darkRows = 0;
    for (int y = lastGlyphs.top(); y <= lastGlyphs.bottom(); ++y) {
        if (rightmostDark(image, QRect(lastGlyphs.left(), y, lastGlyphs.width(), 1)) >= 0) {
            ++darkRows;
        }
    }
    EXPECT_LE(darkRows, 3) << "dots, not letters";
    const int shortTop = t.tree->RowTop(shortRow);
    // The short label "Size" is not cut, so its ink ends more than 40 px before the divider.
    EXPECT_LT(rightmostDark(image, QRect(17, shortTop + 1, divider - 17, 16)), divider - 40);
}

struct DragCase {
    int to;
    // The list width is only known once the window exists, so -1 defers this value to the test
    // body.
    int expected; // -1: the list width - 25
};

class DividerDrag : public ::testing::TestWithParam<DragCase> {};

// A press 2 px right of the divider starts the drag. One move and one release follow, so
// dividerDragging must fire exactly once, and the value area must start 5 px right of the new
// divider.
TEST_P(DividerDrag, StopsAtItsLimits) {
    Tree t;
    const int y = t.tree->RowTop(t.videoRate) + 5;
    const int from = t.tree->GetDividerPos();
    QSignalSpy asked(t.tree, &COptionTreeCtrl::dividerDragging);
    QTest::mousePress(t.list(), Qt::LeftButton, {}, QPoint(from + 2, y));
    ASSERT_TRUE(t.tree->GetListWnd()->IsDraggingDivider());
    QTest::mouseMove(t.list(), QPoint(GetParam().to, y));
    QTest::mouseRelease(t.list(), Qt::LeftButton, {}, QPoint(GetParam().to, y));
    const int expected = GetParam().expected < 0 ? t.list()->width() - 25 : GetParam().expected;
    EXPECT_EQ(t.tree->GetDividerPos(), expected);
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(t.videoRate->GetValueRect().left(), expected + 5);
}

// Targets of 20, 40 and 41 all end at 41, the lower limit; 150 is kept as it is; 2000 is clamped
// to the list width minus 25.
INSTANTIATE_TEST_SUITE_P(Cases, DividerDrag,
                         ::testing::Values(DragCase{20, 41}, DragCase{40, 41}, DragCase{41, 41},
                                           DragCase{150, 150}, DragCase{2000, -1}));

TEST(OptionTreeCtrl, DoubleClickOnTheDividerFitsTheWidestLabel) {
    Tree t;
    t.tree->SetDividerPos(60);
    QApplication::processEvents();
    const int y = t.tree->RowTop(t.channels) + 5;
    // The press lands 1 px right of the divider that was just set to 60.
    QTest::mouseDClick(t.list(), Qt::LeftButton, {}, QPoint(61, y));
    // "Audio Channels" is the longest label in the fixture, so it decides the width: 16 + 5 + its
    // text advance, and the divider is expected 5 px beyond that.
    const int widest =
        16 + 5 + QFontMetrics(t.tree->NormalFont()).horizontalAdvance("Audio Channels");
    EXPECT_EQ(t.tree->GetDividerPos(), widest + 5);
}

struct KeyCase {
    const char* name;
    const char* start; // label of the selected row before the keys; null: none
    std::vector<Qt::Key> keys;
    const char* expected;
    bool videoExpanded;
};

// Prints only the case name, so gtest reports the case without dumping the whole struct.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class TreeKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TreeKeys, MoveTheSelectionAndFoldCategories) {
    const KeyCase& c = GetParam();
    Tree t;
    // Returns the first shown row with that label, so "Bit Rate" finds the row under Video, not
    // the one under Audio.
    auto find = [&](const char* label) -> COptionTreeNode* {
        for (COptionTreeNode* node : t.tree->ShownRows()) {
            if (node->GetLabel() == label) {
                return node;
            }
        }
        return nullptr;
    };
    if (c.start != nullptr) {
        t.tree->SelectItem(find(c.start));
    }
    // Keys go to the list window, which needs focus for them to be handled there.
    t.tree->GetListWnd()->setFocus();
    for (Qt::Key key : c.keys) {
        t.key(key);
    }
    ASSERT_NE(t.tree->GetSelectedItem(), nullptr);
    EXPECT_EQ(t.tree->GetSelectedItem()->GetLabel(), c.expected);
    EXPECT_EQ(t.video->IsExpanded(), c.videoExpanded);
}

// Left on an expanded category folds it, and a second Left moves to the previous shown row (Title,
// because Video's rows are hidden). Right reopens a folded category, and Right on an open one
// moves to its first child. With nothing selected, Down picks the first row and Up the last. Up
// and Down stop at the ends, and the test name comes from param.name.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeKeys,
    ::testing::Values(
        KeyCase{"left_collapses", "Video", {Qt::Key_Left}, "Video", false},
        KeyCase{"second_left_moves_up", "Video", {Qt::Key_Left, Qt::Key_Left}, "Title", false},
        KeyCase{"right_expands", "Video", {Qt::Key_Left, Qt::Key_Right}, "Video", true},
        KeyCase{"right_on_open_moves_down", "Video", {Qt::Key_Right}, "Bit Rate", true},
        KeyCase{"down_from_nothing", nullptr, {Qt::Key_Down}, "General", true},
        KeyCase{"up_from_nothing", nullptr, {Qt::Key_Up}, "Audio Channels", true},
        KeyCase{"up_from_first_stays", "General", {Qt::Key_Up}, "General", true},
        KeyCase{"down_from_last_stays", "Audio Channels", {Qt::Key_Down}, "Audio Channels", true},
        KeyCase{"end", "General", {Qt::Key_End}, "Audio Channels", true},
        KeyCase{"home", "Audio", {Qt::Key_Home}, "General", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OptionTreeCtrl, EnterCommitsAndEscapeRestoresTheEdit) {
    Tree t;
    QSignalSpy changed(t.tree, &COptionTreeCtrl::itemChanged);
    QLineEdit* edit = t.videoRate->GetEdit();

    // A click in the value area opens the edit with focus; selectAll makes the typed "900" replace
    // "1200".
    t.click(t.valuePoint(t.videoRate));
    ASSERT_TRUE(edit->isVisible());
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_TRUE(t.videoRate->IsActive());
    edit->selectAll();
    QTest::keyClicks(edit, "900");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_FALSE(t.videoRate->IsActive());
    EXPECT_EQ(t.videoRate->GetText(), "900");
    // Return commits once, and the commit emits a single itemChanged.
    EXPECT_EQ(changed.count(), 1);

    t.click(t.valuePoint(t.videoRate));
    ASSERT_TRUE(edit->isVisible());
    // Without selectAll the typed text only changes the box; Escape throws it away, keeps the
    // committed "900" and gives focus back to the list.
    QTest::keyClicks(edit, "55");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(t.videoRate->GetText(), "900");
    EXPECT_TRUE(t.tree->GetListWnd()->hasFocus());

    // Enter in the list opens the selected row's box again.
    t.key(Qt::Key_Return);
    EXPECT_TRUE(edit->isVisible());
}

TEST(OptionTreeCtrl, ClickingAnotherRowCommitsTheOpenEdit) {
    Tree t;
    QLineEdit* edit = t.videoRate->GetEdit();
    t.click(t.valuePoint(t.videoRate));
    edit->selectAll();
    QTest::keyClicks(edit, "777");
    // A click on another row's label commits the box that is open; audioRate has the same label,
    // "Bit Rate", but keeps its own value.
    t.click(t.labelPoint(t.audioRate));
    EXPECT_FALSE(t.videoRate->IsActive());
    EXPECT_TRUE(t.videoRate->IsCommitted());
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(t.videoRate->GetText(), "777");
    EXPECT_EQ(t.audioRate->GetText(), "128") << "rows with the same label keep their own values";
    EXPECT_EQ(t.tree->GetSelectedItem(), t.audioRate);
}

TEST(OptionTreeCtrl, ReadOnlyRowSelectsButOpensNoControlAndDrawsGrey) {
    Tree t;
    QSignalSpy activating(t.tree, &COptionTreeCtrl::activating);
    // A read-only row is selected by the click but opens no edit and emits no activating signal,
    // and Return does not open one either.
    t.click(t.valuePoint(t.locked));
    EXPECT_EQ(t.tree->GetSelectedItem(), t.locked);
    EXPECT_FALSE(t.locked->GetEdit()->isVisible());
    EXPECT_FALSE(t.locked->IsActive());
    EXPECT_EQ(activating.count(), 0);
    t.key(Qt::Key_Return);
    EXPECT_FALSE(t.locked->GetEdit()->isVisible());

    const QImage image = t.shot();
    const QRect value = t.locked->GetValueRect();
    // The value is drawn in the disabled Text colour of TestPalette and never in the label colour.
    EXPECT_TRUE(inkIn(image, value, QColor(150, 150, 150))) << "grey value text";
    EXPECT_FALSE(inkIn(image, value, kLabel));
}

// The drop-down list combo is not editable and opens with its top edge on the value area's top. Up
// then Return commits the choice, and clicking another row hides the combo.
TEST(OptionTreeCtrl, ListOnlyComboOpensOverTheValue) {
    Tree t;
    t.click(t.valuePoint(t.channels));
    QComboBox* combo = t.channels->GetCombo();
    EXPECT_TRUE(combo->isVisible());
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->geometry().top(), t.channels->GetValueRect().top());
    QTest::keyClick(combo, Qt::Key_Up);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(t.channels->GetText(), "1 (Mono)");
    EXPECT_TRUE(t.channels->IsCommitted());
    t.click(t.labelPoint(t.videoRate));
    EXPECT_FALSE(combo->isVisible());
}

TEST(OptionTreeCtrl, InformationPaneFollowsTheSelection) {
    Tree t;
    COptionTreeInfoPane* pane = t.tree->GetInfoPane();
    const QWidget* rows = t.tree->GetListWnd();
    // With nothing to say the pane takes no room: the rows have the whole height.
    EXPECT_TRUE(pane->Title().isEmpty());
    EXPECT_TRUE(pane->Text().isEmpty());
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(rows->height(), t.tree->height());

    t.click(t.labelPoint(t.videoRate));
    EXPECT_EQ(pane->Title(), "Bit Rate");
    EXPECT_EQ(pane->Text(), "Bit Rate help");
    ASSERT_TRUE(pane->isVisible());
    // With a selection, the pane is 50 px tall at the tree's foot and the rows lose those 50 px.
    EXPECT_EQ(pane->height(), 50);
    EXPECT_EQ(pane->y(), t.tree->height() - 50);
    EXPECT_EQ(rows->height(), t.tree->height() - 50);
    const QImage shown = pane->grab().toImage();
    // The test expects exactly this colour near the pane's bottom-right corner, and label-coloured
    // ink in its text area.
    EXPECT_EQ(Pixel(shown, pane->width() - 10, pane->height() - 10), QColor(226, 230, 231));
    EXPECT_TRUE(inkIn(shown, QRect(4, 4, pane->width() - 8, 40), kLabel));

    // A click on empty space below the rows clears the selection and hides the pane again.
    t.click(QPoint(100, t.list()->height() - 5)); // below the last row
    EXPECT_EQ(t.tree->GetSelectedItem(), nullptr);
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(rows->height(), t.tree->height());
    // With OT_OPTIONS_DEFINFOTEXTNOSEL, a default title and text fill the pane while nothing is
    // selected, so the pane takes its 50 px back.
    t.tree->SetOptions(t.tree->GetOptions() | COptionTreeCtrl::OT_OPTIONS_DEFINFOTEXTNOSEL);
    EXPECT_EQ(pane->Title(), "No Item Selected");
    EXPECT_EQ(pane->Text(), "Select an item to see its description.");
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(rows->height(), t.tree->height() - 50);
}

// A row chosen at the foot of the list stays in sight when the pane comes up over it.
TEST(OptionTreeCtrl, TheRowChosenStaysInSightWhenThePaneComesUp) {
    Tree t;
    COptionTreeNode* last = t.tree->ShownRows().back();
    // Every row in sight, the last one just above the tree's foot.
    t.tree->resize(320, t.tree->RowTop(last) + last->GetRowHeight() + 10);
    const int top = t.tree->RowTop(last);
    ASSERT_GE(top, 0);
    ASSERT_GT(top + last->GetRowHeight(), t.list()->height() - 50)
        << "the tree's last row must lie where the pane comes";
    t.click(QPoint(30, top + 3));
    ASSERT_EQ(t.tree->GetSelectedItem(), last);
    ASSERT_TRUE(t.tree->GetInfoPane()->isVisible());
    // After the pane appears the list must have scrolled, so the row's top is not above the
    // viewport and its body is not below it.
    const int shownTop = t.tree->RowTop(last);
    EXPECT_GE(shownTop, 0);
    // All but the row's grid line below it, which the list's scroll range leaves out.
    EXPECT_LE(shownTop + last->GetRowHeight() - 1, t.list()->height());
}

TEST(OptionTreeCtrl, HitCodesNameTheParts) {
    Tree t;
    const int y = t.tree->RowTop(t.videoRate) + 5;
    const int divider = t.tree->GetDividerPos();
    const int video = t.tree->RowTop(t.video);
    // Near the divider a value row reports OT_HIT_COLUMN, and 20 px further it reports
    // OT_HIT_ATTRIBUTE. On a category row, x = 8 is the expand box, and the divider zone counts as
    // label. Space below the last row reports OT_HIT_CLIENT.
    const struct {
        QPoint at;
        int code;
    } cases[] = {
        {QPoint(30, y), COptionTreeCtrl::OT_HIT_LABEL},
        {QPoint(divider + 3, y), COptionTreeCtrl::OT_HIT_COLUMN},
        {QPoint(divider + 20, y), COptionTreeCtrl::OT_HIT_ATTRIBUTE},
        {QPoint(8, video + 9), COptionTreeCtrl::OT_HIT_EXPAND},
        {QPoint(divider + 2, video + 9), COptionTreeCtrl::OT_HIT_LABEL},
        {QPoint(30, t.list()->height() - 3), COptionTreeCtrl::OT_HIT_CLIENT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t.tree->HitTest(c.at, nullptr), c.code) << c.at.x() << "," << c.at.y();
    }
}

TEST(OptionTreeCtrl, ExpandBoxClickFoldsAndDropsAHiddenSelection) {
    Tree t;
    t.tree->SelectItem(t.videoRate);
    QSignalSpy selection(t.tree, &COptionTreeCtrl::selectionChanged);
    // Folding Video hides the selected videoRate, so the selection drops to null with exactly one
    // selectionChanged carrying nullptr.
    t.click(QPoint(8, t.tree->RowTop(t.video) + 9));
    EXPECT_FALSE(t.video->IsExpanded());
    EXPECT_EQ(t.tree->GetSelectedItem(), nullptr);
    ASSERT_EQ(selection.count(), 1);
    EXPECT_EQ(selection.front().at(0).value<COptionTreeNode*>(), nullptr);
}

TEST(OptionTreeCtrl, CancelledExpandingKeepsTheRowAsItWas) {
    Tree t;
    // A handler that sets *cancel through the expanding signal stops the fold, so Video stays
    // open.
    QObject::connect(t.tree, &COptionTreeCtrl::expanding,
                     [](COptionTreeNode*, bool* cancel) { *cancel = true; });
    t.click(QPoint(8, t.tree->RowTop(t.video) + 9));
    EXPECT_TRUE(t.video->IsExpanded());
}

TEST(OptionTreeCtrl, WheelScrollsOneRowOnlyWhenRowsOverflow) {
    // In the 400 px fixture all rows fit, so a wheel notch does not scroll.
    Tree fits;
    QWheelEvent wheel(QPointF(50, 20), fits.list()->mapToGlobal(QPointF(50, 20)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(fits.list(), &wheel);
    EXPECT_EQ(fits.tree->GetListWnd()->ScrollOffset(), 0);

    // At 120 px high with ten extra rows the list overflows. One notch down scrolls 18 px, and
    // three notches up (360) still move only that one step back, to 0.
    Tree tall(120);
    for (int i = 0; i < 10; ++i) {
        tall.edit(tall.general, QString("Row %1").arg(i), "x");
    }
    QWheelEvent down(QPointF(50, 20), tall.list()->mapToGlobal(QPointF(50, 20)), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tall.list(), &down);
    EXPECT_EQ(tall.tree->GetListWnd()->ScrollOffset(), 18);
    QWheelEvent up(QPointF(50, 20), tall.list()->mapToGlobal(QPointF(50, 20)), QPoint(),
                   QPoint(0, 360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tall.list(), &up);
    EXPECT_EQ(tall.tree->GetListWnd()->ScrollOffset(), 0) << "one row whatever the distance";
}

TEST(OptionTreeCtrl, RemovingAllRowsRestartsTheIdsAtTwo) {
    Tree t;
    QSignalSpy removed(t.tree, &COptionTreeCtrl::itemRemoved);
    // Expects one itemRemoved per node, including children; after that the ids restart, so the
    // next node gets 2, and adding a null node returns null.
    t.tree->RemoveAllItems();
    EXPECT_EQ(removed.count(), 7); // three categories and their four rows
    EXPECT_TRUE(t.tree->ShownRows().empty());
    COptionTreeNode* node = t.tree->AddItem(new COptionTreeNode, nullptr);
    EXPECT_EQ(node->GetID(), 2);
    EXPECT_EQ(t.tree->AddItem(nullptr, nullptr), nullptr);
}

TEST(OptionTreeCtrl, ForEachItemVisitsParentsFirstAndSkipsOnZero) {
    Tree t;
    QStringList seen;
    // The skip argument carries a C string's address as an integer, and the callback compares each
    // label with it.
    const int answer = t.tree->ForEachItem(
        [&seen](COptionTreeCtrl*, COptionTreeNode* node, std::intptr_t skip) {
            seen << node->GetLabel();
            // Returning 0 on Video skips its children but not its siblings, so the visit goes on
            // to Audio and its rows. This gives the preorder list below, and ForEachItem's result
            // is 0.
            return node->GetLabel() == reinterpret_cast<const char*>(skip) ? 0 : 1;
        },
        reinterpret_cast<std::intptr_t>("Video"));
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(seen,
              QStringList({"General", "Title", "Video", "Audio", "Bit Rate", "Audio Channels"}));
}

TEST(OptionTreeCtrl, EditOrComboNeedsATreeAndIsMadeOnce) {
    COptionTreeEditNode loose;
    // Both creators return 0 for a node that is not in a tree.
    EXPECT_EQ(loose.CreateEdit(0), 0);
    COptionTreeComboNode looseCombo;
    EXPECT_EQ(looseCombo.CreateCombo(COptionTreeComboNode::OT_COMBO_DROPDOWN), 0);
    Tree t;
    // The fixture already created these controls, so a second call returns 0 too.
    EXPECT_EQ(t.videoRate->CreateEdit(0), 0);
    EXPECT_EQ(t.channels->CreateCombo(COptionTreeComboNode::OT_COMBO_DROPDOWN), 0);
}

} // namespace

namespace {

TEST(OptionTreeCtrl, TabMovesToTheNextRowAndOpensItsBox) {
    Tree t;
    // Video Size is added after Bit Rate under Video, so it is the next shown row after videoRate.
    auto* size = t.edit(t.video, "Video Size", "640x480");
    t.tree->SelectItem(t.videoRate);
    t.tree->GetListWnd()->setFocus();
    t.key(Qt::Key_Tab);
    EXPECT_EQ(t.tree->GetSelectedItem(), size);
    EXPECT_TRUE(size->IsActive());
    EXPECT_TRUE(size->GetEdit()->isVisible());

    // From a category Tab neither moves nor opens anything.
    t.tree->SelectItem(t.audio);
    t.tree->GetListWnd()->setFocus();
    t.key(Qt::Key_Tab);
    EXPECT_EQ(t.tree->GetSelectedItem(), t.audio);
}

TEST(OptionTreeCtrl, DisabledTreeIgnoresTheMouseAndKeysAndDrawsGrey) {
    Tree t;
    // With the tree disabled, neither a click nor Down selects anything.
    t.tree->setEnabled(false);
    t.click(t.valuePoint(t.videoRate));
    EXPECT_EQ(t.tree->GetSelectedItem(), nullptr);
    EXPECT_FALSE(t.videoRate->IsActive());
    t.key(Qt::Key_Down);
    EXPECT_EQ(t.tree->GetSelectedItem(), nullptr);
    const QImage image = t.shot();
    const int top = t.tree->RowTop(t.videoRate);
    const QRect label(17, top + 1, t.tree->GetDividerPos() - 17, 16);
    // The disabled label draws in the disabled grey and never in the label colour.
    EXPECT_TRUE(inkIn(image, label, QColor(150, 150, 150)));
    EXPECT_FALSE(inkIn(image, label, kLabel));
}

} // namespace
