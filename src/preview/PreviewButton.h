#pragma once

#include <QString>

class QAbstractButton;
class QWidget;

// The icon buttons of the previewing windows: image buttons of the widget kit, each with
// its icon above an empty caption on the parent's background and an active tooltip. Each
// carries its control identifier as its object name and the number of the icon it shows
// in the property "iconId".

QAbstractButton* MakePreviewButton(int controlId, int iconId, const QString& tooltip,
                                   QWidget* parent);

// Shows another icon (and tooltip) on a preview button.
void SetPreviewButtonFace(QAbstractButton* button, int iconId, const QString& tooltip);

// The icon number a preview button shows.
int PreviewButtonIcon(const QAbstractButton* button);
