#pragma once

#include <QString>

class QAbstractButton;
class QWidget;

// The icon buttons of the previewing windows. Each carries its control identifier as its
// object name and the number of the icon it shows in the property "iconId".

// A button with the given icon above an empty caption and an active tooltip.
QAbstractButton* MakePreviewButton(int controlId, int iconId, const QString& tooltip,
                                   QWidget* parent);

// Shows another icon (and tooltip) on a preview button.
void SetPreviewButtonFace(QAbstractButton* button, int iconId, const QString& tooltip);

// The icon number a preview button shows.
int PreviewButtonIcon(const QAbstractButton* button);
