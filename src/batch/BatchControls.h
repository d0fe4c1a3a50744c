/*
 * Gathers the identifiers a running batch locks into two arrays, one for window controls and one
 * for list-menu entries, so both can be walked in a loop.
 */
#pragma once

// Identifiers of the main window's controls and list-menu entries that a batch locks.
namespace BatchControls {

constexpr int START_CONVERT = 1015;
constexpr int REMOVE = 1007;
constexpr int BROWSE = 1014;
constexpr int ADD = 1006;
constexpr int OUTPUT_FOLDER_BOX = 1005;
constexpr int PROFILE_CHOOSER = 1004;
constexpr int PREVIEW_PLAY = 1046;
constexpr int PREVIEW_PAUSE = 1047;
constexpr int PREVIEW_STOP = 1048;
constexpr int PREVIEW_SLIDER = 1050;

constexpr int MENU_ADD = 32788;
constexpr int MENU_REMOVE = 32789;
constexpr int MENU_REMOVE_ALL = 32791;
constexpr int MENU_PLAY = 32793;
constexpr int MENU_PAUSE = 32796;
constexpr int MENU_STOP = 32797;

// Ten window controls, listed by the constants above, so adding a control to the lock means adding
// it here too.
constexpr int LOCKED_CONTROLS[] = {START_CONVERT,     REMOVE,          BROWSE,       ADD,
                                   OUTPUT_FOLDER_BOX, PROFILE_CHOOSER, PREVIEW_PLAY, PREVIEW_PAUSE,
                                   PREVIEW_STOP,      PREVIEW_SLIDER};
// The six list-menu entries, kept apart from the controls because they are menu items, not
// controls.
constexpr int LOCKED_MENU_ENTRIES[] = {MENU_ADD,  MENU_REMOVE, MENU_REMOVE_ALL,
                                       MENU_PLAY, MENU_PAUSE,  MENU_STOP};

} // namespace BatchControls
