#pragma once

#include "batch/BatchControls.h"
#include "preview/PreviewConstants.h"

// Identifiers of the main window's controls and of its menus' commands. Each control also
// carries its identifier as its object name ("ctl1006"), so that tests and style sheets
// find it.
namespace ControlIds {

// Button bar.
constexpr int ADD = BatchControls::ADD;
constexpr int REMOVE = BatchControls::REMOVE;
constexpr int START_CONVERT = BatchControls::START_CONVERT;
constexpr int STOP_CONVERT = 1018;
constexpr int MORE = 1022;

// Task list, profile chooser, option editor placeholder, output folder.
constexpr int TASK_LIST = 1001;
constexpr int PROFILE_CHOOSER = BatchControls::PROFILE_CHOOSER;
constexpr int OUTPUT_FOLDER_BOX = BatchControls::OUTPUT_FOLDER_BOX;
constexpr int BROWSE = BatchControls::BROWSE;
constexpr int OPEN = 1019;
constexpr int OPTION_EDITOR_PLACE = 1020;

// Preview area.
constexpr int PREVIEW_PLAY = BatchControls::PREVIEW_PLAY;
constexpr int PREVIEW_PAUSE = BatchControls::PREVIEW_PAUSE;
constexpr int PREVIEW_STOP = BatchControls::PREVIEW_STOP;
constexpr int PREVIEW_SLIDER = BatchControls::PREVIEW_SLIDER;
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

// Menu 194, the task list's right-click menu.
constexpr int MENU_LIST = 194;
constexpr int CMD_ADD = BatchControls::MENU_ADD;
constexpr int CMD_REMOVE = BatchControls::MENU_REMOVE;
constexpr int CMD_REMOVE_ALL = BatchControls::MENU_REMOVE_ALL;
constexpr int CMD_PLAY = BatchControls::MENU_PLAY;
constexpr int CMD_PAUSE = BatchControls::MENU_PAUSE;
constexpr int CMD_STOP = BatchControls::MENU_STOP;

// The About entry that the window's system menu carries on other platforms.
constexpr int CMD_SYSTEM_ABOUT = 16;

} // namespace ControlIds
