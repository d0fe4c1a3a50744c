/*
 * Prefers the icon set on the application; when that is null, loads the SVG icon from the program
 * folder's icons subfolder.
 */
#include "ui/dialogs/ProgramIcon.h"

#include "COMMON/AppFolder.h"

#include <QGuiApplication>

namespace {
constexpr const char* ICON_FILE = "icons/reelsmith.svg";
} // namespace

QIcon ProgramIcon() {
    QIcon windowIcon = QGuiApplication::windowIcon();
    if (!windowIcon.isNull()) {
        return windowIcon;
    }
    return QIcon(QString::fromStdString(GetAppFolder() + ICON_FILE));
}
