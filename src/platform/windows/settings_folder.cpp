#include "platform/settings_folder.h"

#include "settings/settings_file.h"

#include <shlobj.h>
#include <windows.h>

namespace {

std::string shellFolder(int folderId) {
    char path[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, folderId | CSIDL_FLAG_CREATE, nullptr, 0, path) != S_OK)
        return "";
    return path;
}

std::string fileIn(const std::string& folder) {
    return folder + "\\" + kSettingsFileName;
}

bool fileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Whether a save could replace the settings file in `folder`: the file there
// opens for writing, or a new file can be made beside it. Nothing is changed.
bool canSaveIn(const std::string& folder) {
    std::string path = fileIn(folder);
    if (fileExists(path)) {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(file);
    }
    std::string probe = savingPathFor(path) + ".probe";
    HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

}  // namespace

std::string settingsFolder() {
    return chooseSettingsFolder(shellFolder(CSIDL_COMMON_APPDATA), shellFolder(CSIDL_APPDATA));
}

std::string chooseSettingsFolder(const std::string& shared, const std::string& own) {
    bool progressLivesInOwn = !own.empty() && fileExists(fileIn(own));
    if (!shared.empty() && canSaveIn(shared) && (fileExists(fileIn(shared)) || !progressLivesInOwn))
        return shared;
    return own;
}

std::string (*settingsFolderSource)() = settingsFolder;

std::string settingsFilePath() {
    std::string folder = settingsFolderSource();
    if (folder.empty())
        return "";
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return fileIn(folder);
}
