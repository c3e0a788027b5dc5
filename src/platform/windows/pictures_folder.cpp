/*
 * Finds or makes a fixed subfolder of the user's Pictures folder and returns its UTF-8 path. Any
 * failure returns an empty string, including when the name is taken by something that is not a
 * directory.
 */
#include "platform/pictures_folder.h"

#include "platform/windows/wide_text.h"

#include <shlobj.h>
#include <windows.h>

std::string keptPicturesFolder() {
    wchar_t pictures[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_MYPICTURES | CSIDL_FLAG_CREATE, nullptr, 0, pictures) !=
        S_OK)
        return "";
    std::wstring folder = pictures;
    // Trailing separators are dropped so that the join adds exactly one backslash.
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    folder += L"\\nimbletint";
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return "";
    DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return "";
    return utf8Of(folder);
}

std::string (*keptPicturesFolderSource)() = keptPicturesFolder;
