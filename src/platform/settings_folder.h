#pragma once

#include <string>

// Where the settings file lives.
//
// Linux: the user's data folder, $XDG_DATA_HOME, or $HOME/.local/share when
// that is unset, empty or not an absolute path. Missing folders are created
// (mode 0700).
//
// Windows: the all-users application-data folder. Where a standard user may
// not write there (a locked-down machine, or a file another user made), the
// user's own application-data folder, so that progress is never lost; once
// progress lives there it stays there until the shared file can be written.
//
// Empty when no folder can be had; the game then runs and cannot save.
std::string settingsFolder();

// The settings file in the settings folder, or empty when there is none.
std::string settingsFilePath();

#ifdef _WIN32
// Windows: the all-users folder `shared` when a save can replace the
// settings file there, unless progress already lives in the user's own
// folder `own` and not in `shared`; otherwise `own`.
std::string chooseSettingsFolder(const std::string& shared, const std::string& own);
#endif

// Globals of the settings folder.
extern std::string (*settingsFolderSource)();  // settingsFolder; tests give a folder of their own
