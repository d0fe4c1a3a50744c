#pragma once

// Usage: SystemColour(widget->palette(), SysColour::Highlight) gives the colour that stands for
// one of the classic desktop colour names in the kit's drawing code. Every control of the kit
// reads its colours through this one table, so a palette change reaches all of them.

#include <QColor>
#include <QPalette>

enum class SysColour {
    Window,        // window background          -> Base
    WindowText,    // window text                -> Text
    Highlight,     // selection background       -> Highlight
    HighlightText, // selection text             -> HighlightedText
    BtnFace,       // button face                -> Button
    BtnText,       // button text                -> ButtonText
    BtnShadow,     // button shadow              -> Dark
    BtnHighlight,  // button highlight           -> Light
    DarkShadow,    // outer 3-D shadow           -> Shadow
    Light,         // inner 3-D light            -> Midlight
    GrayText,      // disabled text              -> Text of the Disabled group
};

QColor SystemColour(const QPalette& palette, SysColour which);
