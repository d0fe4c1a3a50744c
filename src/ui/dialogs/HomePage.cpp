#include "ui/dialogs/HomePage.h"

#include "COMMON/AppFolder.h"

#include <QUrl>

namespace {
// The help's first page, relative to the program folder.
constexpr const char* HELP_INDEX = "help/index.html";
} // namespace

std::string LocalHelpAddress() {
    return QUrl::fromLocalFile(QString::fromStdString(GetAppFolder() + HELP_INDEX))
        .toString(QUrl::FullyEncoded)
        .toStdString();
}

std::string HomePageAddress() {
    const std::string home = HOME_PAGE_URL;
    return home.empty() ? LocalHelpAddress() : home;
}
