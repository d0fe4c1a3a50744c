#pragma once
// The program's settings: three values kept in config.ini, section "Config" (the version
// text "ter", the program name "SoftName" and the output folder "Output"), read once at
// start, and three batch settings that live in memory only.

#include "COMMON/ConvertJob.h"

#include <atomic>
#include <cstddef>
#include <string>

constexpr std::size_t SETTINGS_VERSION_SIZE = 32;
constexpr std::size_t SETTINGS_SOFT_NAME_SIZE = 128;
// Room for any folder a target path can be made in: a longer one is refused, never cut.
constexpr std::size_t SETTINGS_OUTPUT_FOLDER_SIZE = kPathTextSize;

extern char g_szVersion[SETTINGS_VERSION_SIZE];
extern char g_szSoftName[SETTINGS_SOFT_NAME_SIZE];
extern char g_szOutputFolder[SETTINGS_OUTPUT_FOLDER_SIZE];

// Why the stored output folder was not taken (it does not fit); empty when it was. The
// folder is then left empty rather than cut to another folder's name.
extern std::string g_strOutputFolderProblem;

// Where the settings file is written (set by InitSettings, or by the caller).
extern std::string g_strConfigPath;

// 1: name each target after its source whether or not that file exists; 0: look for a
// free name. Edited by the Setting dialog, never stored. Atomic because the dialog may
// change it on the window's thread while a batch reads it on the worker's.
extern std::atomic<int> g_nNamingMode;
// Non-zero: shut the computer down when a batch ends. Never stored; atomic for the same
// reason.
extern std::atomic<int> g_bShutdownWhenDone;
// Non-zero: a failed row does not end the window's batch; the next checked row converts.
// Off by default. Never stored; read when a batch starts.
extern std::atomic<int> g_bGoOnAfterFailure;
// Non-zero: the files of a folder dropped on the window go to the same subfolders of the
// output folder. Kept in config.ini as "KeepTree" (read by LoadSettings, written by
// SaveKeepTree); off by default.
extern std::atomic<int> g_bKeepDroppedTree;

// Zero-fills the three buffers and reads "ter", "SoftName" and "Output" from the settings
// file; a key absent from it is read from fallbackPath when one is given, else it takes its
// default ("5.0", "Reelsmith", the user's videos folder). The version and the name are cut
// to their buffers; an output folder too long for its buffer is refused (see
// g_strOutputFolderProblem).
void LoadSettings(const std::string& settingsFilePath, const std::string& fallbackPath = {});

// Writes folder unchanged as "Output" in section "Config" of g_strConfigPath. A failed
// write is not reported.
void SaveOutputFolder(const std::string& folder);

// Writes the setting as "KeepTree" ("1" or "0") in section "Config" of g_strConfigPath. A
// failed write is not reported.
void SaveKeepTree(bool keep);

// The settings file the program writes: config.ini in the runtime folder (beside the
// program when that folder is writable, else in the user's state folder).
std::string SettingsFilePath();

// Sets g_strConfigPath to SettingsFilePath() and loads it; an installed copy whose state
// folder lacks a key reads it from the config.ini beside the program.
void InitSettings();
