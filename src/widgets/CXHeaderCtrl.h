#pragma once

// Usage: the header of a CCellListCtrl, made by the list itself. A column's check state is
// 0 (no box), 1 (unchecked) or 2 (checked): SetCheckState(column, 1) puts a box in the title;
// SetImageList({blank, unchecked, checked}) draws those images instead of the built-in box.
// Clicking a title with a box is handled by the list (it checks or unchecks the column). A
// model that answers Qt::CheckStateRole for a title decides that title's box instead.

#include <QHeaderView>
#include <QPixmap>
#include <QVector>

class CXHeaderCtrl : public QHeaderView {
    Q_OBJECT
public:
    explicit CXHeaderCtrl(QWidget* parent = nullptr);

    int CheckState(int column) const;
    void SetCheckState(int column, int state);
    void SetImageList(const QVector<QPixmap>& images);
    // The background colour of the titles (the kit's pale blue until the palette changes).
    QColor BackgroundColour() const { return m_crBackground; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sizeHint() const override;
    void changeEvent(QEvent* event) override;

private:
    void DrawBox(QPainter* painter, const QRect& box, int state) const;

    QVector<int> m_checkStates;
    QVector<QPixmap> m_images;
    QColor m_crBackground;
};
