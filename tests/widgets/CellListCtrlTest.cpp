/*
 * Exercises the cell list control on real, shown widgets through gtest. makeList builds a
 * five-column list, and small helpers grab or click one cell by its visual rect in the viewport,
 * so pixel offsets are relative to that cell. Parameterised suites check how a progress cell
 * paints its frame, bar, trough and label, and how the header box follows the row boxes after a
 * cell click. Single tests cover title clicks, disabled rows, selection colours, repaint regions,
 * grid lines, out-of-range calls, and a list that paints an outside QStandardItemModel through the
 * cell roles. Each fixture shows its widget and processes pending events before any pixel or
 * geometry is read.
 */
#include "widgets/CCellListCtrl.h"
#include "widgets/CXHeaderCtrl.h"
#include "widgets/CellListDelegate.h"
#include "widgets/CellRoles.h"

#include "TestPalette.h"

#include <QApplication>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The pixel checks read these as the trough, the bar and the window colour; kBar is also what the
// focused selection highlight is expected to be.
const QColor kTrough(0xE0, 0xE0, 0xE0);
const QColor kBar(0, 0, 200);
const QColor kWindow(255, 255, 255);

// The task list's five columns: check box, Name, Duration, Target, Status.
std::unique_ptr<CCellListCtrl> makeList(int rows, int statusWidth = 150) {
    // At 600 pixels wide the five sections (30+150+80+80+statusWidth, at most 540 here) all fit in
    // the viewport, so every cell is visible and grabbable.
    auto list = std::make_unique<CCellListCtrl>();
    list->setPalette(TestPalette());
    list->resize(600, 200);
    list->InsertColumn(0, "", Qt::AlignLeft, 30);
    list->InsertColumn(1, "Name", Qt::AlignLeft, 150);
    list->InsertColumn(2, "Duration", Qt::AlignLeft, 80);
    list->InsertColumn(3, "Target", Qt::AlignLeft, 80);
    list->InsertColumn(4, "Status", Qt::AlignLeft, statusWidth);
    // Without this the Status section would stretch to fill the spare width, and the progress
    // test's check that the grabbed cell is exactly c.width wide would fail.
    list->header()->setStretchLastSection(false);
    // Header states as the tests read them: 0 means no box, 1 means a box that is not fully
    // checked, and 2 means every boxed row is checked.
    list->GetHeaderCtrl()->SetCheckState(0, 1);
    for (int row = 0; row < rows; ++row) {
        list->InsertRow(row, "");
        // Every row starts with an unchecked box (0); a cell set to -1 has no box at all.
        list->SetCellCheck(row, 0, 0);
        list->SetCellText(row, 1, QString("clip%1.mp4").arg(row));
        list->SetCellText(row, 4, "Ready");
    }
    list->show();
    // Processing events after show lets layout finish, so visualRect and grab return real
    // geometry.
    QApplication::processEvents();
    return list;
}

QRect cellRect(const CCellListCtrl& list, int row, int column) {
    return list.visualRect(list.model()->index(row, column));
}

QImage grabCell(CCellListCtrl& list, int row, int column) {
    // The grab covers only this cell, so pixel (0,0) of the image is the cell's top-left corner.
    return list.viewport()->grab(cellRect(list, row, column)).toImage();
}

void clickCell(CCellListCtrl& list, int row, int column) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cellRect(list, row, column).center());
}

// Matching is exact, so antialiased shades near a colour do not count as that colour.
bool hasColour(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (Pixel(image, x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

struct ProgressCase {
    const char* name;
    int width;
    int percent;
    bool textShown;
    // An empty text makes the label the percent figure, as the "1%" and "50%" cases show.
    QString text;
    QString expectedLabel; // empty: no text at all
};

// Gives gtest the case name for failure messages instead of a byte dump of the struct.
void PrintTo(const ProgressCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgressCell : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressCell, BarTroughAndTextFollowThePercent) {
    const ProgressCase& c = GetParam();
    auto list = makeList(1, c.width);
    list->ShowCellProgress(0, 4, c.textShown, c.text);
    list->SetCellPercent(0, 4, c.percent);
    const QImage image = grabCell(*list, 0, 4);
    ASSERT_EQ(image.width(), c.width);

    // The trough spans 1 .. width-2 (exclusive) with a one-pixel frame.
    const int left = 1;
    const int right = c.width - 2;
    // The bar width comes from the delegate's own function, so the test follows its rounding
    // rather than repeating it.
    const int barWidth = CellListDelegate::ProgressBarWidth(left, right, c.percent);
    const int innerTop = 1;
    const int innerBottom = image.height() - 3; // last row inside the frame
    // The left frame column is checked at mid-height, where the label cannot reach.
    EXPECT_EQ(Pixel(image, left, image.height() / 2), QColor(128, 128, 128)) << "frame";

    // inkLeft and inkRight start as an empty span (width, -1) and grow to cover every pixel that
    // is neither bar nor trough, which is the label.
    int inkLeft = image.width();
    int inkRight = -1;
    bool whiteInk = false;
    // Columns are scanned from two pixels inside the frame up to just before the right edge; the
    // bar is expected to begin at left + 2.
    for (int x = left + 2; x < right - 1; ++x) {
        bool columnHasBar = false;
        for (int y = innerTop + 1; y <= innerBottom; ++y) {
            const QColor p = Pixel(image, x, y);
            if (p == kBar) {
                columnHasBar = true;
            } else if (p != kTrough) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
                whiteInk = whiteInk || p == kWindow;
            }
        }
        // A column counts as bar if any of its pixels is kBar, so text over the bar does not hide
        // it; with barWidth 0, as in the "zero" case, no column may hold bar.
        const bool inBar = x < left + 2 + barWidth;
        EXPECT_EQ(columnHasBar, inBar) << "column " << x;
    }
    if (c.percent < 100) {
        // Below 100% the trough must still show near the right end of the top inner row.
        EXPECT_EQ(Pixel(image, right - 2, innerTop + 1), kTrough);
    }
    if (c.expectedLabel.isEmpty()) {
        // With no label expected, no pixel other than bar or trough may appear anywhere in the
        // scanned area.
        EXPECT_EQ(inkRight, -1) << "no text expected";
        return;
    }
    ASSERT_GE(inkRight, 0) << "text expected";
    const int advance = list->fontMetrics().horizontalAdvance(c.expectedLabel);
    // The ink width may differ from the font advance by up to 4 pixels, which leaves room for
    // antialiasing and side bearings.
    EXPECT_NEAR(inkRight - inkLeft + 1, advance, 4);
    // The label must be centred in the trough to within 3 pixels.
    EXPECT_NEAR((inkLeft + inkRight) / 2.0, (left + right) / 2.0, 3);
    if (c.percent == 100) {
        EXPECT_TRUE(whiteInk) << "text over the bar takes the cell's background colour";
    }
}

// one_narrow and one_wide give 1% in 90- and 150-pixel cells; the last two cases show that a
// hidden label stays hidden even when the cell has its own text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressCell,
    ::testing::Values(ProgressCase{"zero", 150, 0, true, "", ""},
                      ProgressCase{"one_narrow", 90, 1, true, "", "1%"},
                      ProgressCase{"one_wide", 150, 1, true, "", "1%"},
                      ProgressCase{"half", 150, 50, true, "", "50%"},
                      ProgressCase{"full", 150, 100, true, "", "100%"},
                      ProgressCase{"own_text", 200, 40, true, "Converting", "Converting"},
                      ProgressCase{"text_hidden", 150, 60, false, "", ""},
                      ProgressCase{"own_text_hidden", 150, 60, false, "Converting", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CellListCtrl, OnePercentInANarrowCellDrawsNoBar) {
    auto list = makeList(1, 90);
    // A null text takes the default label; in a 90-pixel cell 1% is expected to round to no bar at
    // all.
    list->ShowCellProgress(0, 4, true, nullptr);
    list->SetCellPercent(0, 4, 1);
    EXPECT_FALSE(hasColour(grabCell(*list, 0, 4), kBar));
}

struct HeaderCase {
    const char* name;
    // Initial box state for each row, which also sets the row count.
    std::vector<int> checks;
    int clickRow;
    int expectedHeader;
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class HeaderBox : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderBox, FollowsTheRowsAfterACellClick) {
    const HeaderCase& c = GetParam();
    auto list = makeList(static_cast<int>(c.checks.size()));
    for (std::size_t row = 0; row < c.checks.size(); ++row) {
        list->SetCellCheck(static_cast<int>(row), 0, c.checks[row]);
    }
    // The spy starts after setup, so only the one click below is counted.
    QSignalSpy clicked(list.get(), &CCellListCtrl::checkBoxClicked);
    const int before = list->GetCellCheck(c.clickRow, 0);
    clickCell(*list, c.clickRow, 0);
    // A click toggles between 0 and 1, so the new state is 1 - before.
    EXPECT_EQ(list->GetCellCheck(c.clickRow, 0), 1 - before);
    EXPECT_EQ(list->GetColumnCheck(0), c.expectedHeader);
    ASSERT_EQ(clicked.count(), 1);
    // The signal carries the row and then the column of the clicked box.
    EXPECT_EQ(clicked.front().at(0).toInt(), c.clickRow);
    EXPECT_EQ(clicked.front().at(1).toInt(), 0);
}

// Worked cases: {1,0,1} with row 1 clicked becomes all checked, so the header is 2; {0,0,1}
// becomes {0,1,1}, so it is 1.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderBox,
                         ::testing::Values(HeaderCase{"last_unchecked", {1, 0, 1}, 1, 2},
                                           HeaderCase{"one_of_two_unchecked", {0, 0, 1}, 1, 1},
                                           HeaderCase{"uncheck_one", {1, 1, 1}, 2, 1},
                                           HeaderCase{"single_row", {0}, 0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CellListCtrl, HeaderClickChecksThenUnchecksTheColumn) {
    auto list = makeList(3);
    list->SetCellCheck(1, 0, 1);
    list->SetCellCheck(2, 0, -1); // a row without a box keeps none
    // Rows 0 and 1 have boxes and row 0 is unchecked, so the header reads 1.
    ASSERT_EQ(list->GetColumnCheck(0), 1);
    QSignalSpy clicked(list.get(), &CCellListCtrl::checkBoxClicked);
    // The point lies 10 pixels into section 0, at the header's mid-height.
    const QPoint title(list->header()->sectionViewportPosition(0) + 10,
                       list->header()->height() / 2);

    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, title);
    // The first title click checks every boxed row and leaves the boxless row at -1.
    EXPECT_EQ(list->GetColumnCheck(0), 2);
    EXPECT_EQ(list->GetCellCheck(0, 0), 1);
    EXPECT_EQ(list->GetCellCheck(1, 0), 1);
    EXPECT_EQ(list->GetCellCheck(2, 0), -1);

    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, title);
    // After the second click every box is unchecked, so the header reads 1 (box shown, not all
    // checked) rather than 0.
    EXPECT_EQ(list->GetColumnCheck(0), 1);
    EXPECT_EQ(list->GetCellCheck(0, 0), 0);
    EXPECT_EQ(list->GetCellCheck(1, 0), 0);
    EXPECT_EQ(list->GetCellCheck(2, 0), -1);
    EXPECT_EQ(clicked.count(), 0) << "a title click tells nobody";

    // A column without a box ignores title clicks.
    const QPoint name(list->header()->sectionViewportPosition(1) + 10,
                      list->header()->height() / 2);
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, name);
    // The Name column has no header box, so it stays at 0.
    EXPECT_EQ(list->GetColumnCheck(1), 0);
}

TEST(CellListCtrl, CheckedBoxShowsAMarkAnywhereInTheCellToggles) {
    auto list = makeList(1);
    // An unchecked box draws no black pixels; the black mark appears only once the box is checked.
    EXPECT_FALSE(hasColour(grabCell(*list, 0, 0), QColor(0, 0, 0)));
    // A click near the cell's corner, away from the box, still toggles.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      cellRect(*list, 0, 0).topLeft() + QPoint(1, 1));
    EXPECT_EQ(list->GetCellCheck(0, 0), 1);
    EXPECT_TRUE(hasColour(grabCell(*list, 0, 0), QColor(0, 0, 0)));
}

TEST(CellListCtrl, DisabledRowIgnoresClicksAndDrawsGrey) {
    auto list = makeList(2);
    // Selecting row 0 first means a click that wrongly selected row 1 would show up as a change.
    list->SelectRow(0);
    list->SetRowEnabled(1, false);
    QSignalSpy clicked(list.get(), &CCellListCtrl::checkBoxClicked);
    clickCell(*list, 1, 0);
    clickCell(*list, 1, 1);
    EXPECT_EQ(list->GetCellCheck(1, 0), 0);
    EXPECT_EQ(list->GetSelectedRow(), 0);
    EXPECT_EQ(clicked.count(), 0);
    const QImage name = grabCell(*list, 1, 1);
    EXPECT_FALSE(hasColour(name, QColor(0, 0, 0)));
    // Text in a disabled row is drawn in grey (150,150,150) instead of black.
    EXPECT_TRUE(hasColour(name, QColor(150, 150, 150)));
    // The enabled row still selects.
    clickCell(*list, 0, 1);
    EXPECT_EQ(list->GetSelectedRow(), 0);
    // Down from row 0 would normally move to row 1, which is disabled, so the selection stays on
    // row 0.
    QTest::keyClick(list->viewport(), Qt::Key_Down);
    EXPECT_EQ(list->GetSelectedRow(), 0) << "the keyboard does not reach a disabled row";
}

TEST(CellListCtrl, SelectedRowColoursStayOutOfTheProgressCell) {
    auto list = makeList(1);
    list->ShowCellProgress(0, 4, true, nullptr);
    list->SetCellPercent(0, 4, 50);
    // Selection colours depend on focus, so the list is activated and focused before the row is
    // selected.
    list->activateWindow();
    list->setFocus();
    QApplication::processEvents();
    list->SelectRow(0);
    ASSERT_TRUE(list->hasFocus());
    const QImage name = grabCell(*list, 0, 1);
    // Pixel (2,2) of the Name cell lies inside the selected background, away from the text.
    EXPECT_EQ(Pixel(name, 2, 2), kBar) << "focused selection: highlight";
    EXPECT_TRUE(hasColour(name, QColor(255, 255, 0))) << "highlighted text";
    const QImage check = grabCell(*list, 0, 0);
    EXPECT_EQ(Pixel(check, 1, 1), kBar);
    const QImage progress = grabCell(*list, 0, 4);
    // At 50% the right end of the trough keeps the trough colour even though the row is selected.
    EXPECT_EQ(Pixel(progress, progress.width() - 5, 3), kTrough);
    EXPECT_FALSE(hasColour(progress, QColor(255, 255, 0)));

    // Another widget takes the focus: the selection shows in the button face.
    QWidget other;
    other.show();
    other.activateWindow();
    other.setFocus();
    QApplication::processEvents();
    list->clearFocus();
    QApplication::processEvents();
    ASSERT_FALSE(list->hasFocus());
    // Without focus the selection is drawn in (200,200,180), the same face colour the grid test
    // looks for.
    EXPECT_EQ(Pixel(grabCell(*list, 0, 1), 2, 2), QColor(200, 200, 180));
}

// Counts what the viewport repaints after one cell changed.
class PaintRecorder : public QObject {
public:
    // Union of every region the watched widget was asked to paint.
    QRegion painted;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        // The event is passed on, never filtered, so painting still happens.
        return QObject::eventFilter(watched, event);
    }
};

TEST(CellListCtrl, ChangingOneCellRepaintsThatCellOnly) {
    auto list = makeList(3);
    list->ShowCellProgress(1, 4, true, nullptr);
    // Flushing the paint caused by showing the progress means only the percent change below is
    // recorded.
    QApplication::processEvents();
    PaintRecorder recorder;
    list->viewport()->installEventFilter(&recorder);
    list->SetCellPercent(1, 4, 30);
    QApplication::processEvents();
    list->viewport()->removeEventFilter(&recorder);
    ASSERT_FALSE(recorder.painted.isEmpty());
    // The bounding rect equals the cell, so no neighbouring cell or row was repainted.
    EXPECT_EQ(recorder.painted.boundingRect(), cellRect(*list, 1, 4));
}

TEST(CellListCtrl, GridLinesRunAlongCellEdgesOutsideTheTrough) {
    const QColor face(200, 200, 180);
    for (const bool on : {false, true}) {
        auto list = makeList(1);
        list->SetGridLines(on);
        list->ShowCellProgress(0, 4, true, nullptr);
        list->SetCellPercent(0, 4, 100);
        const QImage name = grabCell(*list, 0, 1);
        // The right-most column and the bottom row of the Name cell hold the face colour only when
        // grid lines are on.
        EXPECT_EQ(Pixel(name, name.width() - 1, 3) == face, on);
        EXPECT_EQ(Pixel(name, 3, name.height() - 1) == face, on);
        const QImage bar = grabCell(*list, 0, 4);
        // The trough's right frame column, two pixels in from the cell edge, stays grey whichever
        // way the grid is set.
        EXPECT_EQ(Pixel(bar, bar.width() - 3, 3), QColor(128, 128, 128)) << "frame untouched";
        EXPECT_EQ(Pixel(bar, bar.width() - 1, 3) == face, on);
    }
}

// With 2 rows and 5 columns, row 2, column 5 and above, and negative indices are all outside the
// list.
TEST(CellListCtrl, OperationsOutOfRangeDoNothing) {
    auto list = makeList(2);
    EXPECT_FALSE(list->SetCellText(2, 1, "x"));
    EXPECT_FALSE(list->SetCellText(0, 5, "x"));
    EXPECT_FALSE(list->SetCellCheck(-1, 0, 1));
    EXPECT_EQ(list->GetCellCheck(0, 7), -1);
    EXPECT_FALSE(list->ShowCellProgress(5, 4, true, nullptr));
    EXPECT_FALSE(list->SetCellPercent(0, -1, 5));
    EXPECT_FALSE(list->HideCellProgress(9, 4));
    EXPECT_EQ(list->GetColumnCheck(9), -1);
    EXPECT_EQ(list->InsertRow(-1, "x"), -1);
    EXPECT_FALSE(list->DeleteRow(2));
    // None of the rejected calls changed the row count or any existing text.
    EXPECT_EQ(list->GetRowCount(), 2);
    EXPECT_EQ(list->GetCellText(1, 1), "clip1.mp4");
}

TEST(CellListCtrl, RowsInsertedAfterANewColumnHaveItsRecord) {
    auto list = makeList(1);
    // Column 5 is added after row 0 exists, so row 0 gets no record for it.
    list->InsertColumn(5, "Extra");
    // InsertRow returns the index of the new row, here 1.
    const int row = list->InsertRow(1, "");
    EXPECT_TRUE(list->SetCellText(row, 5, "x"));
    EXPECT_FALSE(list->SetCellText(0, 5, "x")) << "the older row has no record there";
    EXPECT_TRUE(list->DeleteRow(0));
    // Deleting row 0 moves the new row up to index 0, and its text for column 5 moves with it.
    EXPECT_EQ(list->GetCellText(0, 5), "x");
}

} // namespace

namespace {

// A plain Qt model in place of the control's own records: the control and its delegate read
// it through the cell roles, and its boxes write to it.
struct OwnModelList {
    // Two rows by five columns, matching the control's usual layout.
    QStandardItemModel model{2, 5};
    // Declared after the model, so it is destroyed first and never outlives the model it points
    // to.
    CCellListCtrl list;

    OwnModelList() {
        for (int row = 0; row < 2; ++row) {
            auto* box = new QStandardItem();
            // The check state role gives column 0 a box, unchecked at first.
            box->setData(Qt::Unchecked, Qt::CheckStateRole);
            model.setItem(row, 0, box);
            model.setItem(row, 1, new QStandardItem(QString("clip%1.mp4").arg(row)));
            model.setItem(row, 4, new QStandardItem("Ready"));
        }
        // Row 0's Status cell shows a full bar through the cell roles; row 1 shows none.
        model.item(0, 4)->setData(true, CellRole::ProgressShown);
        model.item(0, 4)->setData(100, CellRole::ProgressPercent);
        // Setting a check state on the header gives column 0 a title box.
        model.setHeaderData(0, Qt::Horizontal, Qt::Unchecked, Qt::CheckStateRole);
        list.setPalette(TestPalette());
        list.resize(600, 200);
        list.setModel(&model);
        list.header()->setStretchLastSection(false);
        const int widths[] = {30, 150, 80, 80, 150};
        for (int column = 0; column < 5; ++column) {
            // No InsertColumn call is made here, so the widths are set on the header sections
            // directly, matching makeList.
            list.GetHeaderCtrl()->resizeSection(column, widths[column]);
        }
        list.show();
        QApplication::processEvents();
    }
};

TEST(CellListCtrl, PaintsAModelOfOnesOwnThroughTheCellRoles) {
    OwnModelList t;
    EXPECT_EQ(t.list.GetRowCount(), 2);
    EXPECT_EQ(t.list.GetCellText(1, 1), QStringLiteral("clip1.mp4"));
    EXPECT_EQ(t.list.GetCellCheck(0, 0), 0);
    // Column 1 has no check state, so it reads as having no box.
    EXPECT_EQ(t.list.GetCellCheck(0, 1), -1);
    EXPECT_TRUE(hasColour(grabCell(t.list, 0, 4), kBar));
    EXPECT_FALSE(hasColour(grabCell(t.list, 1, 4), kBar));
    EXPECT_EQ(t.list.Cell(0, 0), nullptr) << "no records of its own are shown";
    // A change in the model shows without any call on the control.
    t.model.item(1, 4)->setData(true, CellRole::ProgressShown);
    t.model.item(1, 4)->setData(100, CellRole::ProgressPercent);
    QApplication::processEvents();
    EXPECT_TRUE(hasColour(grabCell(t.list, 1, 4), kBar));
    // The model is the only writer of its cells.
    EXPECT_FALSE(t.list.SetCellText(0, 1, "other"));
    EXPECT_EQ(t.list.InsertRow(0, ""), -1);
    EXPECT_EQ(t.list.GetCellText(0, 1), QStringLiteral("clip0.mp4"));
}

TEST(CellListCtrl, BoxesOfAModelOfOnesOwnAreWrittenToIt) {
    OwnModelList t;
    QSignalSpy clicked(&t.list, &CCellListCtrl::checkBoxClicked);
    // The header's Unchecked state reads as 1: a box, not fully checked.
    EXPECT_EQ(t.list.GetColumnCheck(0), 1);
    clickCell(t.list, 0, 0);
    // A cell click writes Checked into the model item and emits the signal once.
    EXPECT_EQ(t.model.item(0, 0)->data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(clicked.count(), 1);
    // The title's box is the model's to settle: the control only asks.
    QHeaderView* header = t.list.header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    // A title click asks the model to set the header state; the rows of an outside model are left
    // alone, so row 1 stays unchecked.
    EXPECT_EQ(t.model.headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(t.list.GetColumnCheck(0), 2);
    EXPECT_EQ(t.model.item(1, 0)->data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // A row the model disables takes no click.
    t.model.item(1, 0)->setEnabled(false);
    // The model disabled the item, so the click changes nothing and emits nothing.
    clickCell(t.list, 1, 0);
    EXPECT_EQ(t.model.item(1, 0)->data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(clicked.count(), 1);
}

} // namespace
