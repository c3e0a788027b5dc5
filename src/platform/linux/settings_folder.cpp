/*
 * Linux: one folder, the user data folder, serves both for saving and for reading the settings.
 */
#include "platform/settings_folder.h"

#include "platform/linux/folders.h"

std::string userDataFolder() {
    std::string folder = absolutePathFrom("XDG_DATA_HOME");
    if (folder.empty()) {
        std::string home = absolutePathFrom("HOME");
        if (home.empty())
            return "";
        folder = home + "/.local/share";
    }
    // Trailing slashes are trimmed, but a lone "/" is kept; the folder is created with mode 0700.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return makeFolders(folder, 0700) ? folder : "";
}

SettingsFolders settingsFolders() {
    std::string folder = userDataFolder();
    return {folder, {folder}};
}

SettingsFolders (*settingsFoldersSource)() = settingsFolders;
