/*
 * Keeps the window's place and the Add dialog's last folder in the settings file, whose path is
 * resolved into g_strConfigPath on first use. A place is stored as text by FormatPlace and read
 * back by ParsePlace. FitPlace then keeps it on a screen that still shows its title strip, or
 * centres it on the first screen. FirstPlace and PlaceFirstTime cover a start with nothing
 * remembered.
 */
#include "ui/WindowMemory.h"

#include "batch/AppSettings.h"
#include "platform/IniFileAccess.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <charconv>
#include <vector>

namespace {

const std::string& SettingsPath() {
    if (g_strConfigPath.empty()) {
        g_strConfigPath = SettingsFilePath();
    }
    return g_strConfigPath;
}

// The strip along a window's top that must show for it to be moved back by hand.
constexpr int TITLE_STRIP = 40;

} // namespace

QRect WindowMemory::ParsePlace(const std::string& text) {
    int numbers[4] = {};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        const auto [next, error] = std::from_chars(at, end, numbers[i]);
        // Each of the first three numbers must be followed by a comma, and the fourth must end the
        // text: "10,20,800,600" gives QRect(10,20,800,600), while "10,20,800" or "10,20,800,600x"
        // give a null rectangle.
        if (error != std::errc() || (i < 3 && (next == end || *next != ',')) ||
            (i == 3 && next != end)) {
            return {};
        }
        at = next + 1;
    }
    // x and y may be negative; only width and height must be above 0.
    if (numbers[2] <= 0 || numbers[3] <= 0) {
        return {};
    }
    return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

std::string WindowMemory::FormatPlace(const QRect& place) {
    return std::to_string(place.x()) + "," + std::to_string(place.y()) + "," +
           std::to_string(place.width()) + "," + std::to_string(place.height());
}

QRect WindowMemory::FitPlace(const QRect& place, const std::vector<QRect>& screens) {
    if (place.isNull() || screens.empty()) {
        return {};
    }
    // Only the top strip, at most 40 pixels high, has to lie within one screen. Example: a 900x700
    // place at (1800,100) on a lone 1920x1080 screen at the origin has its strip cross the right
    // edge, so it is recentred.
    const QRect title(place.topLeft(), QSize(place.width(), std::min(TITLE_STRIP, place.height())));
    for (const QRect& screen : screens) {
        if (screen.contains(title)) {
            return place.intersected(screen);
        }
    }
    // The screen it stood on is gone or smaller now.
    const QRect& first = screens.front();
    // The size is capped to the first screen's area before centring, so a 2000x1200 place on a
    // 1920x1080 area becomes 1920x1080.
    QRect fitted(QPoint(), place.size().boundedTo(first.size()));
    fitted.moveCenter(first.center());
    return fitted;
}

QRect WindowMemory::FirstPlace(const QSize& wanted, const QRect& screen) {
    if (screen.isEmpty()) {
        return QRect(QPoint(), wanted);
    }
    QRect place(QPoint(), wanted.boundedTo(screen.size()));
    place.moveCenter(screen.center());
    return place;
}

void WindowMemory::PlaceFirstTime(QWidget* window, const QSize& wanted) {
    const QScreen* screen = window->screen();
    const QRect place =
        FirstPlace(wanted, screen != nullptr ? screen->availableGeometry() : QRect());
    // The window's minimum size wins over the capped size, so a small screen can still get a
    // window larger than its area.
    window->resize(place.size().expandedTo(window->minimumSize()));
    window->move(place.topLeft());
}

bool WindowMemory::RestorePlace(QWidget* window) {
    const QRect kept = ParsePlace(
        platform::readIniValue(SettingsPath(), SECTION, PLACE_KEY).value_or(std::string()));
    std::vector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.push_back(screen->availableGeometry());
    }
    const QRect place = FitPlace(kept, screens);
    if (place.isNull()) {
        return false;
    }
    window->resize(place.size().expandedTo(window->minimumSize()));
    window->move(place.topLeft());
    return true;
}

void WindowMemory::SavePlace(const QWidget* window) {
    // A maximised window is remembered at the size it comes back to.
    const QRect normal = window->isMaximized() || window->isFullScreen()
                             ? window->normalGeometry()
                             : QRect(window->pos(), window->size());
    // An empty geometry is not written, which leaves the previous place in the file.
    if (!normal.isEmpty()) {
        platform::writeIniString(SettingsPath(), SECTION, PLACE_KEY, FormatPlace(normal));
    }
}

std::string WindowMemory::AddFolder() {
    return platform::readIniValue(SettingsPath(), SECTION, ADD_FOLDER_KEY).value_or(std::string());
}

void WindowMemory::SaveAddFolder(const std::string& folder) {
    if (!folder.empty()) {
        platform::writeIniString(SettingsPath(), SECTION, ADD_FOLDER_KEY, folder);
    }
}
