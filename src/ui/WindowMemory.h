#pragma once
// What the window remembers between starts besides the output folder: its size and place,
// and the folder the Add dialog was last in. Kept in the settings file (section "Window"),
// written when the window closes or the Add dialog is answered. Power off when done is never
// written: each start begins without it.
//
//   WindowMemory::RestorePlace(window);    // before the window shows
//   WindowMemory::SavePlace(window);       // when it closes

#include <QRect>

#include <string>
#include <vector>

class QWidget;

class WindowMemory {
public:
    static constexpr const char* SECTION = "Window";
    static constexpr const char* PLACE_KEY = "Place";
    static constexpr const char* ADD_FOLDER_KEY = "AddFolder";

    // "x,y,width,height" made into a rectangle; a null rectangle for any other text or a
    // side that is not above 0.
    static QRect ParsePlace(const std::string& text);
    static std::string FormatPlace(const QRect& place);
    // Where a remembered place goes on screens with these usable areas: as it was when its
    // title bar is on one of them; otherwise the same size (no larger than the first area)
    // at its centre. A null rectangle when there is no place or no area.
    static QRect FitPlace(const QRect& place, const std::vector<QRect>& screens);

    // Where a window of the wanted size opens when none is remembered: centred on the
    // screen's usable area, and no larger than it (a scale factor of 2 halves that area).
    static QRect FirstPlace(const QSize& wanted, const QRect& screen);

    // Gives window its remembered place, fitted to today's screens; false when none is kept.
    static bool RestorePlace(QWidget* window);
    // Gives window its first place: see FirstPlace, on the screen it is on.
    static void PlaceFirstTime(QWidget* window, const QSize& wanted);
    static void SavePlace(const QWidget* window);

    // The Add dialog's last folder; empty when none is kept.
    static std::string AddFolder();
    static void SaveAddFolder(const std::string& folder);
};
