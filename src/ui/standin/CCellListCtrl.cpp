/*
 * Shows tasks in a flat QTreeWidget with two looks. The empty look has one column, a hidden header
 * and a drop hint painted over the viewport. The report look has five columns, and the title of
 * column 0 carries a box character. Row boxes, progress and the header box state live in item data
 * or in m_nHeaderCheck. The view never toggles a box itself: it emits CheckBoxClicked or
 * HeaderCheckClicked and leaves changes to callers of SetCellCheck or SetColumnCheck. Each
 * per-cell accessor goes through Item, so cells out of range are ignored or read as defaults.
 */
#include "ui/standin/CCellListCtrl.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace standin {

namespace {

// These roles sit above Qt::UserRole, apart from the roles the base delegate reads.
// ProgressDelegate and the progress accessors must use these same constants.
constexpr int PROGRESS_SHOWN_ROLE = Qt::UserRole + 1;
constexpr int PERCENT_ROLE = Qt::UserRole + 2;
constexpr int PROGRESS_TEXT_SHOWN_ROLE = Qt::UserRole + 3;
constexpr int PROGRESS_TEXT_ROLE = Qt::UserRole + 4;
// Report columns: check box, Name, Duration, Target and Status. The empty look uses one column
// only.
constexpr int COLUMN_COUNT = 5;

// Draws a cell's progress bar over its text while the bar is shown.
class ProgressDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Cells without a visible bar paint normally, with their text and any check box.
        if (!index.data(PROGRESS_SHOWN_ROLE).toBool()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The frame is the cell inset by one pixel, and by two on the right. The outline is shrunk
        // by one more pixel so drawRect's pen stays inside the filled area.
        const QRect frame = option.rect.adjusted(1, 1, -2, -1);
        painter->save();
        painter->fillRect(frame, QColor(0xE0, 0xE0, 0xE0));
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawRect(frame.adjusted(0, 0, -1, -1));
        const int percent = index.data(PERCENT_ROLE).toInt();
        // At 0 percent only the empty frame is drawn, with no bar and no text even when text is
        // shown.
        if (percent > 0) {
            QRect bar = frame.adjusted(2, 2, 0, 0);
            // The bar starts two pixels into the frame and spans percent of the frame width less
            // two. A 102-pixel frame at 50 percent gives 100 * 50 / 100 = 50 pixels.
            bar.setWidth((frame.width() - 2) * percent / 100);
            painter->fillRect(bar, option.palette.color(QPalette::Highlight));
            if (index.data(PROGRESS_TEXT_SHOWN_ROLE).toBool()) {
                QString text = index.data(PROGRESS_TEXT_ROLE).toString();
                if (text.isEmpty()) {
                    // With no text given the number itself is shown, so 37 becomes 37 followed by
                    // a percent sign.
                    text = QStringLiteral("%1%").arg(percent);
                }
                // The same centred text is drawn twice. First it uses the highlighted-text colour
                // clipped to the bar, then the normal text colour clipped to the rest of the
                // frame, so each part stays readable on its background.
                painter->setClipRect(bar);
                painter->setPen(option.palette.color(QPalette::HighlightedText));
                painter->drawText(frame, Qt::AlignCenter, text);
                // This clip starts where the bar ends, bar.width() + 2 pixels into the frame, to
                // match the bar's two-pixel left inset.
                painter->setClipRect(frame.adjusted(bar.width() + 2, 0, 0, 0));
                painter->setPen(option.palette.color(QPalette::Text));
                painter->drawText(frame, Qt::AlignCenter, text);
            }
        }
        painter->restore();
    }
};

} // namespace

CCellListCtrl::CCellListCtrl(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    setItemDelegate(new ProgressDelegate(this));
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Clicks count only in the report look and only on column 0, where the box is. The stored
        // header state is not changed here.
        if (m_bReport && column == 0) {
            emit HeaderCheckClicked(column);
        }
    });
    // The widget starts in the empty look with no rows.
    SetReportLook(false);
}

// The empty look drops every row. The report look keeps the rows and rebuilds the columns, their
// widths and the header box.
void CCellListCtrl::SetReportLook(bool report) {
    m_bReport = report;
    if (!report) {
        clear();
        setColumnCount(1);
        setHeaderHidden(true);
        // Forces a repaint so paintEvent draws the hint over the now empty viewport.
        viewport()->update();
        return;
    }
    setColumnCount(COLUMN_COUNT);
    setHeaderLabels({QString(), tr("Name"), tr("Duration"), tr("Target"), tr("Status")});
    setHeaderHidden(false);
    // Columns take 4/64, 24/64, 8/64 and 8/64 of w, the viewport width (at least 400) less two.
    // Status takes what remains less two more. A 642-pixel viewport gives w = 640 and widths 40,
    // 240, 80, 80 and 198.
    const int w = std::max(viewport()->width(), 400) - 2;
    const int widths[] = {4 * w / 64, 24 * w / 64, 8 * w / 64, 8 * w / 64};
    int used = 0;
    for (int c = 0; c < 4; ++c) {
        setColumnWidth(c, widths[c]);
        used += widths[c];
    }
    setColumnWidth(4, w - used - 2);
    for (int c = 2; c < COLUMN_COUNT; ++c) {
        headerItem()->setTextAlignment(c, Qt::AlignCenter);
    }
    // Every switch to the report look resets the header box to state 1, whatever it showed before.
    SetColumnCheck(0, 1);
}

// Returns the row's item only when both row and column are in range, so in the empty look only
// column 0 can be addressed.
QTreeWidgetItem* CCellListCtrl::Item(int row, int column) const {
    if (row < 0 || row >= topLevelItemCount() || column < 0 || column >= columnCount()) {
        return nullptr;
    }
    return topLevelItem(row);
}

int CCellListCtrl::InsertRow(int row, const std::string& text) {
    // row may equal the row count, which appends.
    if (row < 0 || row > topLevelItemCount()) {
        return -1;
    }
    auto* item = new QTreeWidgetItem();
    // The check box toggles through CheckBoxClicked and the model, never by itself.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setText(0, QString::fromStdString(text));
    // Rows get no check state here, so GetCellCheck reads -1 and clicks emit nothing until
    // SetCellCheck gives the row a box.
    for (int c = 2; c < COLUMN_COUNT; ++c) {
        item->setTextAlignment(c, Qt::AlignCenter);
    }
    insertTopLevelItem(row, item);
    return row;
}

bool CCellListCtrl::DeleteRow(int row) {
    if (Item(row, 0) == nullptr) {
        return false;
    }
    // takeTopLevelItem hands the item back without deleting it, so it is deleted here.
    delete takeTopLevelItem(row);
    return true;
}

void CCellListCtrl::SetCellText(int row, int column, const std::string& text) {
    if (QTreeWidgetItem* item = Item(row, column)) {
        item->setText(column, QString::fromStdString(text));
    }
}

std::string CCellListCtrl::GetCellText(int row, int column) const {
    const QTreeWidgetItem* item = Item(row, column);
    return item != nullptr ? item->text(column).toStdString() : std::string();
}

void CCellListCtrl::SetCellCheck(int row, int column, int state) {
    QTreeWidgetItem* item = Item(row, column);
    if (item == nullptr) {
        return;
    }
    // Any state other than 1 unchecks.
    item->setCheckState(column, state == 1 ? Qt::Checked : Qt::Unchecked);
    // Recounts every row after the change. Rows with no box count as unchecked.
    int checked = 0;
    for (int r = 0; r < topLevelItemCount(); ++r) {
        checked += GetCellCheck(r, column) == 1 ? 1 : 0;
    }
    // The header box follows the rows only while it is shown. It takes 2 when every row is
    // checked, otherwise 1: 3 of 3 checked gives 2, 2 of 3 gives 1.
    if (GetColumnCheck(column) != 0) {
        SetColumnCheck(column, checked == topLevelItemCount() ? 2 : 1);
    }
}

int CCellListCtrl::GetCellCheck(int row, int column) const {
    const QTreeWidgetItem* item = Item(row, column);
    // -1 means the cell has no box at all. Partially checked reads as 0.
    if (item == nullptr || !item->data(column, Qt::CheckStateRole).isValid()) {
        return -1;
    }
    return item->checkState(column) == Qt::Checked ? 1 : 0;
}

void CCellListCtrl::SetColumnCheck(int column, int state) {
    // Only column 0 has a header box. Other columns are ignored and read back as 0.
    if (column != 0) {
        return;
    }
    m_nHeaderCheck = state;
    // States 2 and 1 each put their own box character in the title. Any other value leaves the
    // title blank.
    headerItem()->setText(0, state == 2   ? QStringLiteral("\u2611")
                             : state == 1 ? QStringLiteral("\u2610")
                                          : QString());
}

int CCellListCtrl::GetColumnCheck(int column) const {
    return column == 0 ? m_nHeaderCheck : 0;
}

void CCellListCtrl::ShowCellProgress(int row, int column, bool textShown, const std::string& text) {
    if (QTreeWidgetItem* item = Item(row, column)) {
        // Showing a bar always restarts it at 0 percent, which the delegate draws as an empty
        // frame.
        item->setData(column, PROGRESS_SHOWN_ROLE, true);
        item->setData(column, PERCENT_ROLE, 0);
        item->setData(column, PROGRESS_TEXT_SHOWN_ROLE, textShown);
        item->setData(column, PROGRESS_TEXT_ROLE, QString::fromStdString(text));
    }
}

void CCellListCtrl::SetCellPercent(int row, int column, int percent) {
    if (QTreeWidgetItem* item = Item(row, column)) {
        // Out-of-range values are clamped, so 130 is stored as 100 and -5 as 0.
        item->setData(column, PERCENT_ROLE, std::clamp(percent, 0, 100));
    }
}

void CCellListCtrl::HideCellProgress(int row, int column) {
    if (QTreeWidgetItem* item = Item(row, column)) {
        // The cell paints its own text again, and its percent is back at 0.
        item->setData(column, PROGRESS_SHOWN_ROLE, false);
        item->setData(column, PERCENT_ROLE, 0);
    }
}

bool CCellListCtrl::IsCellProgressShown(int row, int column) const {
    const QTreeWidgetItem* item = Item(row, column);
    return item != nullptr && item->data(column, PROGRESS_SHOWN_ROLE).toBool();
}

int CCellListCtrl::GetCellPercent(int row, int column) const {
    const QTreeWidgetItem* item = Item(row, column);
    return item != nullptr ? item->data(column, PERCENT_ROLE).toInt() : 0;
}

void CCellListCtrl::mousePressEvent(QMouseEvent* event) {
    // A click anywhere in a check-box cell toggles it, as in the list the window knows.
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only left clicks on cells that already have a box emit. The base handler still runs, so
    // selection follows the click.
    if (index.isValid() && event->button() == Qt::LeftButton &&
        GetCellCheck(index.row(), index.column()) >= 0) {
        emit CheckBoxClicked(index.row(), index.column());
    }
    QTreeWidget::mousePressEvent(event);
}

void CCellListCtrl::paintEvent(QPaintEvent* event) {
    // The hint is drawn after the base painting so it sits on top, and only in the empty look.
    QTreeWidget::paintEvent(event);
    if (m_bReport) {
        return;
    }
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect(), Qt::AlignCenter,
                     tr("Drop video files or folders here, or press Add"));
}

} // namespace standin
