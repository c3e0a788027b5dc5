#pragma once

#include <string>
#include <vector>

// Where the settings file lives.
//
// Linux: the user's data folder, $XDG_DATA_HOME, or $HOME/.local/share when
// that is unset, empty or not an absolute path. Missing folders are created
// (mode 0700).
//
// Windows: the all-users application-data folder, where a save can replace
// the settings file there; otherwise the user's own application-data folder,
// so that progress is never lost. Start-up reads both, and the newer complete
// file wins, so that progress saved in either place is never passed over.
struct SettingsFolders {
    std::string saveIn;                 // saves go here; empty when no folder can be had
    std::vector<std::string> readFrom;  // start-up reads the newest complete file among these
};
SettingsFolders settingsFolders();

// The settings file in `folder`, or empty when `folder` is empty.
std::string settingsFileIn(std::string folder);

// The settings file that saves write, or empty when there is none.
std::string settingsFilePath();

// The files start-up may read: in each folder that may hold progress, the
// settings file and the file a save was writing when it stopped.
std::vector<std::string> settingsFilesToRead();

#ifdef _WIN32
// Windows: the all-users folder `shared` when a save can replace the settings
// file there (a new file can be made in the folder, and the present file may
// be deleted, as the replace needs); otherwise `own`.
std::string chooseSaveFolder(const std::string& shared, const std::string& own);
#else
// Linux: the user's data folder as above, created if missing; empty when it
// cannot be had.
std::string userDataFolder();
#endif

// Globals of the settings folder.
extern SettingsFolders (
    *settingsFoldersSource)();  // settingsFolders; tests give folders of their own
