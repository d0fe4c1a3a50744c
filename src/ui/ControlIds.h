#pragma once

#include "preview/PreviewConstants.h"

// Identifiers of the main window's controls and of its menus' commands. Each control also
// carries its identifier as its object name ("ctl1006"), so that tests and style sheets
// find it.
namespace ControlIds {

// Button bar.
constexpr int ADD = 1006;
constexpr int REMOVE = 1007;
constexpr int START_CONVERT = 1015;
constexpr int STOP_CONVERT = 1018;
// Pauses the running batch, and lets it go on (its tip and image say which it does now).
constexpr int PAUSE_CONVERT = 1016;
constexpr int MORE = 1022;

// Task list, profile chooser, option editor placeholder, output folder.
constexpr int TASK_LIST = 1001;
constexpr int PROFILE_CHOOSER = 1004;
constexpr int OUTPUT_FOLDER_BOX = 1005;
constexpr int BROWSE = 1014;
constexpr int OPEN = 1019;
constexpr int OPTION_EDITOR_PLACE = 1020;

// Preview area.
constexpr int PREVIEW_PLAY = PreviewConstants::PREVIEW_PLAY;
constexpr int PREVIEW_PAUSE = PreviewConstants::PREVIEW_PAUSE;
constexpr int PREVIEW_STOP = PreviewConstants::PREVIEW_STOP;
constexpr int PREVIEW_SLIDER = PreviewConstants::PREVIEW_SLIDER;
constexpr int PREVIEW_PICTURE = PreviewConstants::PREVIEW_PICTURE;
constexpr int PREVIEW_CLOCK = PreviewConstants::PREVIEW_CLOCK;

// Commands without a control of their own.
constexpr int MOVE_UP = 1009;
constexpr int MOVE_DOWN = 1011;
constexpr int MOVIE_PLAYER = 1012;

// Menu 133, behind the More... button.
constexpr int MENU_MORE = 133;
constexpr int CMD_CONFIGURE = 32784;
constexpr int CMD_CODEC_DOWNLOAD = 32782;
constexpr int CMD_HELP = 32783;
constexpr int CMD_ABOUT = 32786;
constexpr int CMD_EXIT = 32798;
// Empties the task list, after asking (the list is kept between starts, so a fresh start
// no longer empties it).
constexpr int CMD_EMPTY_LIST = 32800;

// Menu 194, the task list's right-click menu.
constexpr int MENU_LIST = 194;
constexpr int CMD_ADD = 32788;
constexpr int CMD_REMOVE = 32789;
constexpr int CMD_REMOVE_ALL = 32791;
constexpr int CMD_PLAY = 32793;
constexpr int CMD_PAUSE = 32796;
constexpr int CMD_STOP = 32797;
// Opens the folder that holds the selected row's result (a row that kept a file).
constexpr int CMD_OPEN_CONTAINING = 32801;

// The About entry that the window's system menu carries on other platforms.
constexpr int CMD_SYSTEM_ABOUT = 16;

// What a running batch greys: the controls and list-menu entries that would change what
// it reads.
constexpr int LOCKED_CONTROLS[] = {START_CONVERT,     REMOVE,          BROWSE,       ADD,
                                   OUTPUT_FOLDER_BOX, PROFILE_CHOOSER, PREVIEW_PLAY, PREVIEW_PAUSE,
                                   PREVIEW_STOP,      PREVIEW_SLIDER};
constexpr int LOCKED_MENU_ENTRIES[] = {CMD_ADD,  CMD_REMOVE, CMD_REMOVE_ALL,
                                       CMD_PLAY, CMD_PAUSE,  CMD_STOP};

} // namespace ControlIds
