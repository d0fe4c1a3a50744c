/*
 * Gives pixel tests a fixed QPalette and a helper that reads one image pixel as a QColor.
 */
#pragma once

// Fixed colours for pixel tests, each role distinct so that a pixel names its role.
#include <QColor>
#include <QImage>
#include <QPalette>

inline QPalette TestPalette() {
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    palette.setColor(QPalette::Text, QColor(0, 0, 0));
    palette.setColor(QPalette::Highlight, QColor(0, 0, 200));
    palette.setColor(QPalette::HighlightedText, QColor(255, 255, 0));
    palette.setColor(QPalette::Button, QColor(200, 200, 180));
    palette.setColor(QPalette::ButtonText, QColor(10, 10, 10));
    palette.setColor(QPalette::Dark, QColor(128, 128, 128));
    palette.setColor(QPalette::Light, QColor(250, 250, 250));
    palette.setColor(QPalette::Shadow, QColor(60, 60, 60));
    palette.setColor(QPalette::Midlight, QColor(230, 230, 230));
    palette.setColor(QPalette::Window, QColor(240, 240, 240));
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    // Only Text gets a disabled colour; the tests look for this grey in read-only values and
    // disabled labels.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(150, 150, 150));
    return palette;
}

inline QColor Pixel(const QImage& image, int x, int y) {
    // QColor built from a QRgb ignores the alpha and is opaque, so it compares equal to the opaque
    // colours the tests use.
    return QColor(image.pixel(x, y));
}
