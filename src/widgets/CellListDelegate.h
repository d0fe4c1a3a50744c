#pragma once

// Usage: installed by CCellListCtrl on itself; paints every cell as text, check box or
// progress bar from what the shown model answers (the roles of CellRoles.h). Not meant to be
// used on another view.

#include <QStyledItemDelegate>

class CCellListCtrl;
struct CellData;

class CellListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CellListDelegate(CCellListCtrl* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The progress bar's width inside a trough whose frame spans left..right (right exclusive).
    static int ProgressBarWidth(int left, int right, int percent);

private:
    void DrawText(QPainter* painter, const QRect& cell, const CellData& data, const QColor& text,
                  const QColor& background, Qt::Alignment alignment) const;
    void DrawCheckBox(QPainter* painter, const QRect& cell, const CellData& data,
                      const QColor& text, const QColor& background, bool rowEnabled) const;
    void DrawProgress(QPainter* painter, const QRect& cell, const CellData& data,
                      const QColor& text, const QColor& background) const;

    CCellListCtrl* m_list;
};
