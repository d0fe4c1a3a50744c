/*
 * Draws one-pixel rectangular edges line by line with QPainter, in colours taken from
 * SystemColour.
 */
#include "widgets/EdgeDrawing.h"

#include "widgets/SystemColour.h"

#include <QPainter>

void DrawFrame(QPainter& painter, const QRect& box, const QColor& topLeft,
               const QColor& bottomRight) {
    painter.setPen(topLeft);
    painter.drawLine(box.topLeft(), box.topRight());
    painter.drawLine(box.topLeft(), box.bottomLeft());
    // The bottom and right lines go last, so the top-right and bottom-left corner pixels take the
    // bottomRight colour.
    painter.setPen(bottomRight);
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomRight());
}

void DrawSunkenEdge(QPainter& painter, const QRect& box, const QPalette& palette) {
    DrawFrame(painter, box, SystemColour(palette, SysColour::BtnShadow),
              SystemColour(palette, SysColour::BtnHighlight));
    // The inner ring sits one pixel inside, which makes a two-pixel sunken edge.
    DrawFrame(painter, box.adjusted(1, 1, -1, -1), SystemColour(palette, SysColour::DarkShadow),
              SystemColour(palette, SysColour::Light));
}
