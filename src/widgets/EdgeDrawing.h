#pragma once

// Usage: the kit's 3-D edges, drawn in the palette's shadow and highlight colours.
//   DrawFrame(painter, rect, topLeftColour, bottomRightColour);   // one line on each side
//   DrawSunkenEdge(painter, rect, palette);                       // two lines, sunken

#include <QColor>
#include <QPalette>
#include <QRect>

class QPainter;

void DrawFrame(QPainter& painter, const QRect& box, const QColor& topLeft,
               const QColor& bottomRight);
void DrawSunkenEdge(QPainter& painter, const QRect& box, const QPalette& palette);
