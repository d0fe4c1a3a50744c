#include "preview/PreviewButton.h"

#include "preview/PreviewConstants.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>

namespace {

constexpr const char* ICON_PROPERTY = "iconId";

// Play, pause and stop faces by icon number.
QIcon IconFor(int iconId) {
    using namespace PreviewConstants;
    QStyle::StandardPixmap face = QStyle::SP_MediaPlay;
    switch (iconId) {
    case ICON_PLAYER_PAUSE:
    case ICON_AREA_PAUSE:
        face = QStyle::SP_MediaPause;
        break;
    case ICON_PLAYER_STOP:
    case ICON_AREA_STOP:
        face = QStyle::SP_MediaStop;
        break;
    default:
        break;
    }
    return QApplication::style()->standardIcon(face);
}

} // namespace

QAbstractButton* MakePreviewButton(int controlId, int iconId, const QString& tooltip,
                                   QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(PreviewConstants::ControlObjectName(controlId));
    button->setFlat(true);
    button->setFocusPolicy(Qt::TabFocus);
    SetPreviewButtonFace(button, iconId, tooltip);
    return button;
}

void SetPreviewButtonFace(QAbstractButton* button, int iconId, const QString& tooltip) {
    button->setProperty(ICON_PROPERTY, iconId);
    button->setIcon(IconFor(iconId));
    button->setToolTip(tooltip);
}

int PreviewButtonIcon(const QAbstractButton* button) {
    return button->property(ICON_PROPERTY).toInt();
}
