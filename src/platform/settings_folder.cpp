/*
 * Turns settings folders into settings-file paths. For each folder to read, settingsFilesToRead
 * lists both the settings file and the path from savingPathFor, so a save that stopped midway can
 * still be found. Both functions ask settingsFoldersSource, so tests can supply folders of their
 * own.
 */
#include "platform/settings_folder.h"

#include "settings/settings_file.h"

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// Trailing separators are trimmed down to a lone root, and then one separator is added. "dir//"
// becomes "dir/" followed by the file name; "/" stays "/".
std::string settingsFileIn(std::string folder) {
    if (folder.empty())
        return "";
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == kSeparator))
        folder.pop_back();
    if (folder.back() != '/' && folder.back() != kSeparator)
        folder += kSeparator;
    return folder + kSettingsFileName;
}

std::string settingsFilePath() {
    return settingsFileIn(settingsFoldersSource().saveIn);
}

std::vector<std::string> settingsFilesToRead() {
    std::vector<std::string> files;
    for (const std::string& folder : settingsFoldersSource().readFrom) {
        std::string file = settingsFileIn(folder);
        if (file.empty())
            continue;
        files.push_back(file);
        files.push_back(savingPathFor(file));
    }
    return files;
}
