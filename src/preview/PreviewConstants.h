#pragma once

#include <QEvent>
#include <QString>

// Values both previewing windows share: the graph-event notification, the event codes a
// graph answers, the timer, the slider range and the identifiers of their controls.
namespace PreviewConstants {

// Posted to a graph's notification window whenever the graph has events waiting.
inline const QEvent::Type WM_GRAPHNOTIFY =
    static_cast<QEvent::Type>(QEvent::registerEventType(QEvent::User + 20));

// Event codes GetEvent answers.
constexpr long EC_COMPLETE = 0x01;       // the media played to its end
constexpr long EC_ERRORABORT = 0x03;     // playback stopped on an error
constexpr long EC_LENGTH_CHANGED = 0x54; // the media's length became known or changed

constexpr int PREVIEW_TIMER_PERIOD_MS = 100;
constexpr int STATE_QUERY_TIMEOUT_MS = 10;
constexpr int SLIDER_MIN = 0;
constexpr int SLIDER_MAX = 100;
constexpr const char* RESET_CLOCK_TEXT = "00:00:00";

// Play states of a previewing window.
constexpr int STATE_CLOSED = 0;
constexpr int STATE_PLAYING = 1;
constexpr int STATE_PAUSED = 2;

// Main window preview area.
constexpr int PREVIEW_PLAY = 1046;
constexpr int PREVIEW_PAUSE = 1047;
constexpr int PREVIEW_STOP = 1048;
constexpr int PREVIEW_SLIDER = 1050;
constexpr int PREVIEW_PICTURE = 1052;
constexpr int PREVIEW_CLOCK = 1053;
constexpr int ICON_AREA_PAUSE = 190;
constexpr int ICON_AREA_PLAY = 191;
constexpr int ICON_AREA_STOP = 192;
constexpr int IDLE_PICTURE_AREA = 193;

// Movie Player dialog.
constexpr int PLAYER_PLAY_PAUSE = 1046;
constexpr int PLAYER_STOP = 1018;
constexpr int PLAYER_SLIDER = 1044;
constexpr int PLAYER_PICTURE = 1048;
constexpr int PLAYER_CLOSE = 1049;
constexpr int ICON_PLAYER_PAUSE = 185;
constexpr int ICON_PLAYER_PLAY = 186;
constexpr int ICON_PLAYER_STOP = 187;
constexpr int IDLE_PICTURE_PLAYER = 184;

// The object name a control carries: "ctl" and its identifier, as the main window names
// its own controls.
inline QString ControlObjectName(int id) {
    return QStringLiteral("ctl%1").arg(id);
}

} // namespace PreviewConstants
