#pragma once

// Usage: made by COptionTreeCtrl; the scrolling list of rows. Its viewport is the parent of
// the rows' edit and combo boxes. Not meant to be made on its own.

#include <QAbstractScrollArea>

class COptionTreeCtrl;
class COptionTreeNode;

class COptionTreeListWnd : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int GUTTER = 16;
    static constexpr QRgb GRID_COLOUR = 0xFF96ACCA; // RGB(150, 172, 202)

    explicit COptionTreeListWnd(COptionTreeCtrl* tree);

    int ScrollOffset() const;
    // Scroll range and page after rows were added, removed, expanded or resized.
    void UpdateScrollRange(int totalHeight);
    bool IsDraggingDivider() const { return m_bDragging; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;

private:
    void PaintRow(QPainter& painter, COptionTreeNode* node, int indent, int top);
    void UpdateCursor(const QPoint& point);
    // Places the divider at x and moves every row's control along.
    void MoveDivider(int x);

    COptionTreeCtrl* m_pTree;
    bool m_bDragging = false;
    int m_nDragX = 0;
};
