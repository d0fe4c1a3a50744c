/*
 * Maps each SysColour name to one fixed entry of the given palette.
 */
#include "widgets/SystemColour.h"

QColor SystemColour(const QPalette& palette, SysColour which) {
    // Every colour comes from the Active group, so it does not change when the window loses focus.
    // GrayText alone reads the Disabled group.
    switch (which) {
    case SysColour::Window:
        return palette.color(QPalette::Active, QPalette::Base);
    case SysColour::WindowText:
        return palette.color(QPalette::Active, QPalette::Text);
    case SysColour::Highlight:
        return palette.color(QPalette::Active, QPalette::Highlight);
    case SysColour::HighlightText:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    case SysColour::BtnFace:
        return palette.color(QPalette::Active, QPalette::Button);
    case SysColour::BtnText:
        return palette.color(QPalette::Active, QPalette::ButtonText);
    case SysColour::BtnShadow:
        return palette.color(QPalette::Active, QPalette::Dark);
    case SysColour::BtnHighlight:
        return palette.color(QPalette::Active, QPalette::Light);
    case SysColour::DarkShadow:
        return palette.color(QPalette::Active, QPalette::Shadow);
    case SysColour::Light:
        return palette.color(QPalette::Active, QPalette::Midlight);
    case SysColour::GrayText:
        return palette.color(QPalette::Disabled, QPalette::Text);
    }
    // A value outside the enum gives an invalid QColor.
    return {};
}
