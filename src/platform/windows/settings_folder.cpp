/*
 * Picks the folder that settings are saved to and the folders they are read from. The shared
 * all-users folder is chosen for saving only when canSaveIn shows that a file could be made and
 * replaced there; otherwise the user's own folder is used. Every folder that was found is read
 * from, the shared one first.
 */
#include "platform/settings_folder.h"

#include "platform/windows/wide_text.h"
#include "settings/settings_file.h"

#include <shlobj.h>
#include <windows.h>

namespace {

std::string shellFolder(int folderId) {
    wchar_t path[MAX_PATH] = {};
    // CSIDL_FLAG_CREATE makes the folder when it is missing, and any failure gives an empty
    // string, which canSaveIn rejects.
    if (SHGetFolderPathW(nullptr, folderId | CSIDL_FLAG_CREATE, nullptr, 0, path) != S_OK)
        return "";
    return utf8Of(path);
}

bool fileExists(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Whether a save could replace the settings file in `folder`: a new file can
// be made beside it, and the present file, if any, may be deleted, which
// replacing it needs. Nothing is changed.
bool canSaveIn(const std::string& folder) {
    if (folder.empty())
        return false;
    std::string path = settingsFileIn(folder);
    std::wstring widePath = wideOf(path);
    if (fileExists(widePath)) {
        // Opening the file with only DELETE access fails when its permissions forbid deleting it,
        // which a replace would need.
        HANDLE file = CreateFileW(widePath.c_str(), DELETE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(file);
    }
    std::wstring probe = wideOf(savingPathFor(path) + ".probe");
    // The probe sits beside the settings file and is deleted when its handle closes, so nothing is
    // left behind; CREATE_NEW fails if a file of that name exists.
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

}  // namespace

std::string chooseSaveFolder(const std::string& shared, const std::string& own) {
    return canSaveIn(shared) ? shared : own;
}

SettingsFolders settingsFolders() {
    std::string shared = shellFolder(CSIDL_COMMON_APPDATA);
    std::string own = shellFolder(CSIDL_APPDATA);
    // When both folder lookups failed, the save folder is empty.
    SettingsFolders folders{chooseSaveFolder(shared, own), {}};
    for (const std::string& folder : {shared, own})
        if (!folder.empty())
            folders.readFrom.push_back(folder);
    return folders;
}

SettingsFolders (*settingsFoldersSource)() = settingsFolders;
