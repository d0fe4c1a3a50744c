/*
 * Builds the image buttons of the preview controls and keeps each one's icon number in a property,
 * so the shown icon can be read back and changed later.
 */
#include "preview/PreviewButton.h"

#include "preview/PreviewConstants.h"
#include "widgets/CImageButton.h"

namespace {

constexpr const char* ICON_PROPERTY = "iconId";

} // namespace

QAbstractButton* MakePreviewButton(int controlId, int iconId, const QString& tooltip,
                                   QWidget* parent) {
    auto* button = new CImageButton(parent);
    button->setObjectName(PreviewConstants::ControlObjectName(controlId));
    // The property is stored alongside the loaded image, so PreviewButtonIcon can report the icon
    // without asking the image button.
    button->setProperty(ICON_PROPERTY, iconId);
    button->LoadIconImage(iconId, 0);
    button->SetTransparentBackground(true);
    button->SetImageAlignment(CImageButton::ALIGN_TOP, true);
    button->SetTooltip(tooltip, true);
    return button;
}

void SetPreviewButtonFace(QAbstractButton* button, int iconId, const QString& tooltip) {
    button->setProperty(ICON_PROPERTY, iconId);
    // A button that is not a CImageButton gets only the property, so PreviewButtonIcon still
    // reports the new number.
    if (auto* image = qobject_cast<CImageButton*>(button)) {
        image->LoadIconImage(iconId, 0);
        image->SetTooltip(tooltip, true);
    }
}

int PreviewButtonIcon(const QAbstractButton* button) {
    // A button without the property gives 0, because toInt answers 0 for an invalid QVariant.
    return button->property(ICON_PROPERTY).toInt();
}
